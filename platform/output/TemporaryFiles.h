#pragma once

#include <QByteArray>

namespace platform::output {

/// The temporary files that a signal ending the process removes (see removeTemporariesOnSignal).
/// Registering takes no lock and allocates nothing, so the signal handler may read the list.
/// Returns the registration, or -1 when the list is full (the file is then only removed in the
/// ordinary way).
int registerTemporary(const QByteArray &path);
void unregisterTemporary(int registration);

} // namespace platform::output
