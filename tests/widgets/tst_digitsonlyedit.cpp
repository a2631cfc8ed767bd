#include "support/testmain.h"
#include "widgets/digitsonlyedit.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>

/// Only the digits 0 to 9 enter a size field, whichever way the text comes:
/// typed, committed by an input method (dead keys, compose), pasted or
/// dropped. A text with anything else in it is left out whole.
class TestDigitsOnlyEdit : public QObject
{
    Q_OBJECT

public:
    enum class Route { Typed, InputMethod, Pasted, Dropped };
    Q_ENUM(Route)

private Q_SLOTS:
    void onlyDigitsEnter_data();
    void onlyDigitsEnter();
};

void TestDigitsOnlyEdit::onlyDigitsEnter_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after"); // the field held "12" with the cursor at its end

    const QString unchanged = QStringLiteral("12");
    const QString digitsAdded = QStringLiteral("1234");
    QTest::newRow("typed digits") << Route::Typed << QStringLiteral("34") << digitsAdded;
    QTest::newRow("typed letters and signs among digits") << Route::Typed << QStringLiteral("3x-+ 4") << digitsAdded;
    QTest::newRow("input method digits") << Route::InputMethod << QStringLiteral("34") << digitsAdded;
    QTest::newRow("input method accented letter") << Route::InputMethod << QStringLiteral("é") << unchanged;
    QTest::newRow("input method digit and letter") << Route::InputMethod << QStringLiteral("3ő") << unchanged;
    QTest::newRow("pasted digits") << Route::Pasted << QStringLiteral("34") << digitsAdded;
    QTest::newRow("pasted digit and letter") << Route::Pasted << QStringLiteral("4a") << unchanged;
    QTest::newRow("pasted minus sign") << Route::Pasted << QStringLiteral("-5") << unchanged;
    QTest::newRow("pasted blank") << Route::Pasted << QStringLiteral(" 3") << unchanged;
    QTest::newRow("pasted arabic-indic digits") << Route::Pasted << QString::fromUtf8("١٢") << unchanged;
    QTest::newRow("dropped digits") << Route::Dropped << QStringLiteral("34") << digitsAdded;
    QTest::newRow("dropped letters") << Route::Dropped << QStringLiteral("xy") << unchanged;
}

void TestDigitsOnlyEdit::onlyDigitsEnter()
{
    QFETCH(Route, route);
    QFETCH(QString, text);
    QFETCH(QString, after);

    DigitsOnlyEdit field;
    field.resize(200, 30);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    field.setText(QStringLiteral("12"));
    QList<int> keys;
    connect(&field, &DigitsOnlyEdit::keyDown, &field, [&keys](int key) { keys.append(key); });

    switch (route) {
    case Route::Typed:
        QTest::keyClicks(&field, text);
        QCOMPARE(keys.size(), text.size()); // every key is reported, also the refused ones
        break;
    case Route::InputMethod: {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(&field, &event);
        break;
    }
    case Route::Pasted:
        QGuiApplication::clipboard()->setText(text);
        field.paste();
        break;
    case Route::Dropped: {
        QMimeData data;
        data.setText(text);
        // Right of the text, so the drop lands at its end. Qt delivers a drop
        // only to the widget that took the drag when it entered.
        const QPoint end(field.width() - 4, field.height() / 2);
        QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&field, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&field, &drop);
        break;
    }
    }
    QCOMPARE(field.text(), after);
}

PLATKO_TEST_MAIN(TestDigitsOnlyEdit)
#include "tst_digitsonlyedit.moc"
