/*
 * Passes the window's questions on to the Dialogs it was given, adding the parent window and the
 * texts in the current language. Both are read from the WindowContext at each call and not stored,
 * so a change of language takes effect at the next question.
 */
#include "windowdialogs.h"

#include "core/texts.h"
#include "editorstate.h"
#include "platform/progress.h"

WindowDialogs::WindowDialogs(Dialogs &dialogs, const WindowContext &window)
    : m_dialogs(dialogs)
    , m_window(window)
{
}

QWidget *WindowDialogs::window() const
{
    return m_window.Form1;
}

std::uint8_t WindowDialogs::languageIndex() const
{
    return m_window.languageIndex;
}

QString WindowDialogs::text(TextId id) const
{
    // The :: is needed, since the member text hides the free function of that name.
    return ::text(id, m_window.languageIndex);
}

PictureFilterWords WindowDialogs::filterWords() const
{
    // The words meet the fields of PictureFilterWords by position, so their order must follow the
    // struct's.
    return {text(TextId::FilterPictures), text(TextId::FilterAllFiles), text(TextId::FilterBitmaps),
            text(TextId::FilterCursor),   text(TextId::FilterIcon),     text(TextId::FilterMacIcon)};
}

bool WindowDialogs::askYesNo(TextId body, TextId title) const
{
    return m_dialogs.askYesNo(m_window.Form1, text(body), text(title));
}

Answer WindowDialogs::askYesNoCancel(TextId body, TextId title) const
{
    return m_dialogs.askYesNoCancel(m_window.Form1, text(body), text(title));
}

void WindowDialogs::inform(const QString &text) const
{
    m_dialogs.inform(m_window.Form1, text);
}

std::optional<QString> WindowDialogs::openFile(const QStringList &nameFilters, const QString &startFile) const
{
    return m_dialogs.openFile(m_window.Form1, nameFilters, startFile);
}

QString WindowDialogs::inputText(QWidget *over, TextId title, TextId prompt) const
{
    // QtDialogs answers Cancel with the default text, which is why the default is empty here.
    return m_dialogs.inputText(over, text(title), text(prompt), QString());
}

std::unique_ptr<Progress> WindowDialogs::progress(TextId title, TextId label)
{
    return m_dialogs.progress(m_window.Form1, text(title), text(label), text(TextId::CancelButton));
}
