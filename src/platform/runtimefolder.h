#pragma once

/// Makes sure that XDG_RUNTIME_DIR names a folder that Qt accepts: one owned
/// by this user that only this user may enter. Without one (run as root by
/// sudo, from a service, or with the variable naming another user's folder),
/// Qt warns on every start and picks a folder of its own; this picks the same
/// one, /tmp/runtime-USER, or a new private folder when that is not this
/// user's, before Qt looks. A Wayland display named relative to the old
/// folder keeps working. Call first thing in main, before the application
/// object is made.
void provideRuntimeFolder();
