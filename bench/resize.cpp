// A canvas resize through the size fields.
#include "paths.h"

#include "editorsteps.h"
#include "platform/bitmap.h"
#include "support/editorwindow.h"

#include <cstring>

void measureResize(std::vector<TableRow> &rows)
{
    const int large = smoke ? 2048 : 16384;
    progress(QStringLiteral("canvas resize 640² to %1 and back").arg(square(large)));
    EditorWindow editor;
    // Done before any timing, so the first round starts from 640² like the later ones.
    resizeCanvas(editor, 640, 640);
    // The pictures and cells that the four steps make: wide, square, tall, small.
    const QList<QSize> steps{{large, 640}, {large, large}, {640, large}, {640, 640}};
    // The bytes of one step's 24-bit picture plus one byte for each 64-px cell: 640 x 640 takes
    // 1920 * 640 + 10 * 10 = 1228900.
    const auto stepBytes = [](QSize size) {
        return std::size_t(rowBytes24(size.width())) * std::size_t(size.height())
            + std::size_t(size.width() / 64) * std::size_t(size.height() / 64);
    };
    // One round goes up and back down, which leaves the editor at the size the next round starts
    // from.
    const auto ours = [&] {
        resizeCanvas(editor, large, large);
        resizeCanvas(editor, 640, 640);
    };
    const auto zeroed = [&] {
        for (const QSize size : steps) {
            const std::size_t bytes = stepBytes(size);
            auto *memory = static_cast<char *>(std::malloc(bytes));
            // Kept apart from the allocation, or the compiler makes the two one calloc.
            touchMemory(memory);
            std::memset(memory, 0, bytes);
            // Without a use of the memory after it, the memset would be a dead store before free,
            // which a compiler may drop.
            touchMemory(memory);
            std::free(memory);
        }
    };
    // Large blocks from calloc usually come as untouched zero pages, so this times little more
    // than the allocation itself.
    const auto lazy = [&] {
        for (const QSize size : steps) {
            void *memory = std::calloc(stepBytes(size), 1);
            touchMemory(memory);
            std::free(memory);
        }
    };
    const std::vector<double> times = medianSecondsInTurns({{ours}, {zeroed}, {lazy}}, slow());
    const double oursTime = times[0];
    const double zeroTime = times[1];
    const double lazyTime = times[2];
    const double ratio = oursTime / zeroTime;
    const QString what = QStringLiteral("640² → %1 and back, through the fields").arg(square(large));
    rows.push_back({QStringLiteral("canvas resize"), what, milliseconds(oursTime),
                    QStringLiteral("allocating and zeroing the same bytes"), milliseconds(zeroTime), ratio,
                    QStringLiteral("≤ 1.5"), ratio <= 1.5});
    // The same time against the lazy peer is for comparison only: the last true marks the row as
    // not judged, so the false before it is no failure.
    rows.push_back({QStringLiteral("canvas resize"), what, milliseconds(oursTime),
                    QStringLiteral("calloc alone, pages zeroed when first used"), milliseconds(lazyTime),
                    oursTime / lazyTime, QStringLiteral("—"), false, true});
}
