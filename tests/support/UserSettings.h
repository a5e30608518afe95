#pragma once

namespace testsettings {

/// From now on the user's settings (QSettings, user scope) of this test program are in a new,
/// empty folder of its own, removed at its end. Every test program starts so (UserSettings.cpp
/// is linked into each); a test that needs no settings left from an earlier one calls it again.
void fresh();

} // namespace testsettings
