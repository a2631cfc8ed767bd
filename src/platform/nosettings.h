#pragma once

/// Keeps Qt from remembering anything between runs: its file and colour
/// dialogs would otherwise keep their history, last folder and custom colours
/// in the user's settings and read them back the next time. Call once, after
/// the application object is made and before any dialog is shown.
void keepNoSettingsBetweenRuns();
