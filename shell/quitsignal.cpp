/*
 * Turns SIGTERM into QCoreApplication::quit() run from the event loop. The handler writes one byte
 * into a socket pair, and a socket notifier on the other end drains the bytes and quits. The pair
 * lives at file scope, so only the first instance installs the handler; any later one finds it
 * open and does nothing.
 */
#include "shell/quitsignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler may only write to a descriptor; the event loop reads the other
// end and quits.
int s_pipe[2] = {-1, -1};

extern "C" void onTerminate(int) {
    // errno is saved and restored because write may change it under the code the signal
    // interrupted.
    const int saved = errno;
    const char byte = 1;
    (void)!::write(s_pipe[0], &byte, 1);
    errno = saved;
}

} // namespace

QuitOnTerminate::QuitOnTerminate(QObject* parent) : QObject(parent) {
    if (s_pipe[0] >= 0) return;
    // Non-blocking ends keep the handler from stalling when the buffer is full, and keep the read
    // loop from waiting once the pair is drained.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, s_pipe) != 0) {
        s_pipe[0] = s_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(s_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [] {
        char bytes[16];
        // Several signals may leave several bytes; all are read so that the notifier does not fire
        // again for them.
        while (::read(s_pipe[1], bytes, sizeof bytes) > 0) {
        }
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls the signal interrupts carry on instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

QuitOnTerminate::~QuitOnTerminate() {
    // Only the instance that opened the pair undoes it. The default action is restored before the
    // ends close, so a later signal never reaches the handler with closed descriptors.
    if (!m_notifier) return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(s_pipe[0]);
    ::close(s_pipe[1]);
    s_pipe[0] = s_pipe[1] = -1;
}
