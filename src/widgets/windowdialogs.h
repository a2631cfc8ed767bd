#pragma once

#include "core/progresssource.h"
#include "dialogs.h"
#include "platform/pictureloader.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

class QWidget;
struct WindowContext;

/// The dialogs as the editor's handlers ask them: over the main window and in
/// the language its texts speak at the moment of asking.
class WindowDialogs final : public ProgressSource
{
public:
    /// Dialogs over window's main window; window must outlive them.
    WindowDialogs(Dialogs &dialogs, const WindowContext &window);

    /// The main window, which owns the dialogs, menus and extra windows.
    QWidget *window() const;
    /// 0 Hungarian, 1 English.
    std::uint8_t languageIndex() const;
    /// The text id in the language the window speaks now.
    QString text(TextId id) const;

    /// The file dialogs' filter words in the language the window speaks now.
    PictureFilterWords filterWords() const;

    /// The Yes/No question body under title; true for Yes.
    bool askYesNo(TextId body, TextId title) const;
    Answer askYesNoCancel(TextId body, TextId title) const;
    void inform(const QString &text) const;
    std::optional<QString> openFile(const QStringList &nameFilters, const QString &startFile) const;
    /// A line of text asked over the window over, which may be one of the main
    /// window's; Cancel gives an empty text.
    QString inputText(QWidget *over, TextId title, TextId prompt) const;

    std::unique_ptr<Progress> progress(TextId title, TextId label) override;

private:
    Dialogs &m_dialogs;
    const WindowContext &m_window;
};
