/*
 * Ties each sheet case of the navigation to the QML file that draws it, with one registerView call
 * per case.
 */
#include "sheets/views.h"

#include "ui/sheet.h"

#include <QString>
#include <QUrl>

namespace Sheets {
void registerViews() {
    // Builds the view's URL from its name: "TxEditor" becomes
    // qrc:/qt/qml/Tillora/Sheets/TxEditor.qml.
    const auto file = [](const char* view) {
        return QUrl(QStringLiteral("qrc:/qt/qml/Tillora/Sheets/") + QLatin1String(view) +
                    QStringLiteral(".qml"));
    };
    using Case = TLSheet::Case;
    // A new and an existing transaction share one view file, as bills, royalties and accounts do.
    TLSheet::registerView(Case::newTx, file("TxEditor"));
    TLSheet::registerView(Case::editTx, file("TxEditor"));
    TLSheet::registerView(Case::editBill, file("BillEditor"));
    TLSheet::registerView(Case::newBill, file("BillEditor"));
    TLSheet::registerView(Case::payBill, file("PayBillView"));
    TLSheet::registerView(Case::editRoyalty, file("RoyaltyEditor"));
    TLSheet::registerView(Case::newRoyalty, file("RoyaltyEditor"));
    TLSheet::registerView(Case::receiveRoyalty, file("ReceiveRoyaltyView"));
    TLSheet::registerView(Case::editAccount, file("AccountEditor"));
    TLSheet::registerView(Case::newAccount, file("AccountEditor"));
    TLSheet::registerView(Case::transfer, file("TransferEditor"));
    TLSheet::registerView(Case::importCSV, file("ImportView"));
}
} // namespace Sheets
