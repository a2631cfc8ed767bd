// The paths the benchmark measures, one file each, and the child processes
// some of them run in.
#pragma once

#include "harness.h"

#include <QString>

class QTemporaryDir;

void measureRepaint(std::vector<TableRow> &rows);
void measureStamp(std::vector<TableRow> &rows);
// Stamps of a tile with an alpha channel against the same stamps of an opaque
// tile: one 64 x 64 stamp, and a rectangle of tiles over a whole canvas, both
// through the history as the editor stamps.
void measureAlphaStamps(std::vector<TableRow> &rows);
void measureZoom(std::vector<TableRow> &rows);
void measureNudge(std::vector<TableRow> &rows, const QTemporaryDir &dir);
void measureBmpSave(std::vector<TableRow> &rows, const QTemporaryDir &dir);
void measureCellValueFile(std::vector<TableRow> &rows, const QTemporaryDir &dir);
void measureResize(std::vector<TableRow> &rows);
void measureLoad(std::vector<TableRow> &rows, const QTemporaryDir &dir);
void measureOpen(std::vector<TableRow> &rows, const QTemporaryDir &dir);
int memoryChild(const QString &picturePath);
void measureMemory(std::vector<TableRow> &rows, const QTemporaryDir &dir);
void measureBigMaps(std::vector<TableRow> &rows, const QTemporaryDir &dir);
int bigStepsChild(const QString &first, const QString &second, int side);
void measureBigSteps(std::vector<TableRow> &rows, const QTemporaryDir &dir);
int openMemoryChild(const QString &before, int beforeSide, const QString &after, int afterSide);
void measureBigOpens(std::vector<TableRow> &rows, const QTemporaryDir &dir);
int formatMemoryChild(const QString &path);
void measureFormats(std::vector<TableRow> &rows, const QTemporaryDir &dir);
void measureHistoryStamps(std::vector<TableRow> &rows);
void measureHistoryCanvas(std::vector<TableRow> &rows);
void measurePainting(std::vector<TableRow> &rows);
void measureStartup(std::vector<TableRow> &rows);
// How often the idle editor wakes, against a minimal window (startup.cpp).
void measureIdle(std::vector<TableRow> &rows);
