// Feeds arbitrary bytes to the work record's reader: it must give a record or
// a fault with a line inside the text and a message, never crash; and a
// record it takes must come back alike when written and read again.
#include "settings/workrecord.h"

#include <cstdint>
#include <cstdlib>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString folder = QStringLiteral("/maps/level");
    const WorkRecordText::Result read = WorkRecordText::read(text, folder);
    if (const auto *error = std::get_if<WorkRecordError>(&read)) {
        if (error->line < 1 || error->line > text.count('\n') + 2 || error->message(0).isEmpty()
            || error->message(1).isEmpty())
            std::abort();
        return 0;
    }
    const WorkRecord &record = std::get<WorkRecord>(read);
    const WorkRecordText::Result again = WorkRecordText::read(WorkRecordText::write(record, folder), folder);
    const auto *same = std::get_if<WorkRecord>(&again);
    if (!same || !(*same == record))
        std::abort();
    return 0;
}
