#pragma once

#include <memory>

class Progress;
enum class TextId;

/// Where long work of the editor gets the progress it shows: titled title,
/// with label and a button to cancel it, in the language the window's texts
/// speak when it is made. The window shows it as a dialog over itself; the
/// work knows no dialogs.
class ProgressSource
{
public:
    virtual ~ProgressSource() = default;

    virtual std::unique_ptr<Progress> progress(TextId title, TextId label) = 0;
};
