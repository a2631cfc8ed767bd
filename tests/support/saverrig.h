#pragma once

#include "core/maphistory.h"
#include "core/terrainmap.h"
#include "scripteddialogs.h"
#include "settings/mapsaver.h"
#include "widgets/dialogcomponents.h"
#include "widgets/editorstate.h"
#include "widgets/windowdialogs.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

/// A MapSaver as the window wires it, with scripted dialogs over window (none
/// unless the test gives one), on a map of its own, beside a folder of its own
/// to save into. The history and the saver come with start(): what the map
/// holds then counts as saved, and its edits go through the history after.
class SaverRig
{
public:
    SaverRig() { QVERIFY(folder.isValid()); }

    void start()
    {
        history = std::make_unique<MapHistory>(map);
        saver = std::make_unique<MapSaver>(windowDialogs, *history, kepMento, tmapMento);
    }

    QString pathOf(const QString &name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    WindowContext window;
    WindowDialogs windowDialogs{dialogs, window};
    TerrainMap map;
    SaveDialog kepMento{dialogs, QStringLiteral(".bmp (*.bmp)"), QStringLiteral("bmp")};
    SaveDialog tmapMento{dialogs, QStringLiteral(".txt (*.txt)"), QStringLiteral("txt")};
    std::unique_ptr<MapHistory> history;
    std::unique_ptr<MapSaver> saver;
};
