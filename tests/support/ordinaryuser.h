#pragma once

#include <QProcess>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <unistd.h>

// Starts the process so that file permissions hold for it as for any user,
// also where the tests run as root (CI does): a folder of mode 0500 cannot
// be written, a file of mode 000 cannot be opened. Root keeps its user id
// and loses only the powers that pass over permissions.
inline void asOrdinaryUser(QProcess& process) {
    process.setChildProcessModifier([] {
        if (::geteuid() != 0) return;
        for (const int power : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            ::prctl(PR_CAPBSET_DROP, power, 0, 0, 0);
    });
}
