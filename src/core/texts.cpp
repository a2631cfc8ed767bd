/*
 * Holds the wording of the editor's texts in both languages and hands out one of them on request.
 * A table fixed at compile time has one entry per TextId, and an id's numeric value is the
 * position of its entry, so a lookup is plain indexing with no search. That works only while table
 * and enum run in the same order, which a compile-time check enforces. Both lookups share the
 * table and keep no state, not even a current language: the language comes in with every call.
 * Placeholders such as %1 come back unfilled.
 */
#include "texts.h"

namespace {

// One text in its languages. Entries of the table below are filled by position, so the order of
// these members is part of the table's format: moving a string member would swap languages in
// every entry without a build error, since all three strings have the same type.
struct Translation
{
    // Repeats the entry's position in the table. The lookups never read it; it exists so that
    // inEnumOrder can compare it with the position, and it shows which text a row belongs to.
    TextId id;
    // Returned for language 0, whatever the count: a Hungarian noun stays singular after a
    // numeral, so "%1 cellasort vártam." fits 1 as well as 3 and no second form is needed.
    const char *hungarian;
    // Returned for every language other than 0. It is also the form for counts other than 1, so a
    // text with a count has its plural here.
    const char *english;
    // Null unless an entry gives a fourth value, which is why most entries can end after the
    // English text. A null here means the ordinary English wording also serves for a count of 1.
    // Where it is given, it keeps the same placeholders as the plural, so the same arguments fit
    // either form.
    const char *englishForOne = nullptr; // for texts with a count
};

// A new text needs its entry at the same place as its enumerator in TextId. Long texts are split
// into adjacent literals that the compiler joins, so commas matter: one too many inside a split
// text pushes its second half into the English member, and the order check does not look at the
// strings. Both languages of an entry use the same placeholders. Some texts are pieces of a longer
// message, such as "Line %1, column %2: ", "expected a line end." and " Found a line end."; their
// outer spaces keep the joined words apart.
constexpr Translation translations[] = {
    {TextId::MenuTransparency, "Áttetszőség", "Transparency"},
    {TextId::MenuImageInfo, "Kép infó", "Image info"},
    {TextId::MenuRemoveImage, "Kép eltávolítása", "Remove image"},
    {TextId::ColourPickCaption, "Kattints a képben az átlátszó színe kiválasztásához!",
     "Click into the image to select its transparent color!"},
    {TextId::InfoWidth, "Kép szélessége: ", "Image width: "},
    {TextId::InfoHeight, " Magassága: ", " Height: "},
    {TextId::InfoTransparency, " Áttetszőség: ", " Transparency: "},
    {TextId::TransparencyColourChosen, "A választott áttetszőségi szín", "Selected transparency color"},
    {TextId::CellEmpty, "0 (Üres)", "0 (Empty)"},
    {TextId::CellObstacle, "1 (Akadály)", "1 (Obstacle)"},
    {TextId::CellOtherValue, "Egyéb érték", "Other value"},
    {TextId::OtherValueTitle, "Egy 2-255 közötti szám.", "A number between 2-255."},
    {TextId::OtherValuePrompt, "Gépelj be egy 2-255 közötti számot:", "Type a number between 2-255:"},
    {TextId::ContinueOperation, "Folytatod a műveletet?", "Continue operation?"},
    {TextId::CanvasSizeWarning, "Ez a művelet minden cellaértéket visszaállít 0-ra és törli a képet!",
     "This operation will set all cellvalues back to 0 and clear the image!"},
    {TextId::GridSizeWarning, "Ez a művelet minden cellaértéket visszaállít 0-ra!",
     "This operation will set all cellvalues back to 0!"},
    {TextId::SaveCellValuesQuestion, "Akarod menteni azokat?", "Do you want to save them?"},
    {TextId::SaveCellValuesTitle, "Most az akadálytérkép cellaértékeit is mentheted.",
     "Now you can save the cellvalues of the terrain map."},
    {TextId::SaveBeforeClosingQuestion, "Menti a térképet bezárás előtt?", "Save the map before closing?"},
    {TextId::SaveBeforeClosingTitle, "Mentés nélkül a változtatások elvesznek.",
     "Unsaved changes will be lost without saving."},
    {TextId::SaveProgressTitle, "Mentés", "Saving"},
    {TextId::SavingPicture, "A kép mentése…", "Saving the picture…"},
    {TextId::SavingCellValues, "A cellaértékek mentése…", "Saving the cell values…"},
    {TextId::CancelButton, "Mégse", "Cancel"},
    {TextId::OpenProgressTitle, "Megnyitás", "Opening"},
    {TextId::OpeningPicture, "A kép megnyitása…", "Opening the picture…"},
    {TextId::OpeningCellValues, "A cellaértékek megnyitása…", "Opening the cell values…"},
    {TextId::ResizeProgressTitle, "Átméretezés", "Resizing"},
    {TextId::ResizingCanvas, "A vászon átméretezése…", "Resizing the canvas…"},
    {TextId::OpenCellValuesQuestion, "Betöltöd a cellaértékeket is?", "Do you want to load the cell values too?"},
    {TextId::OpenCellValuesTitle, "A térképhez tartozó cellaértékeket egy szövegfájlból töltheted be.",
     "You can load the map's cell values from a text file."},
    {TextId::ColumnFull, "Az oszlopban legfeljebb %1 kép fér el, ezek kimaradtak: %2",
     "The column holds at most %1 pictures; these were left out: %2"},
    {TextId::CanvasTakesOneFile,
     "%1 fájlt ejtettél a vászonra, de egyszerre csak egyet nyithatsz meg: egy térkép képét vagy egy cellaértékfájlt "
     "(.txt).",
     "%1 files were dropped onto the canvas, but it opens one at a time: a map's picture or a cell-value file (.txt)."},
    {TextId::CellFilePosition, "%1. sor, %2. oszlop: ", "Line %1, column %2: "},
    {TextId::CellFileValue, "0 és 255 közötti számot vártam.", "expected a number from 0 to 255."},
    {TextId::CellFileIndex, "-1 vagy annál nagyobb egész számot vártam.", "expected a whole number of -1 or more."},
    {TextId::CellFileCharacter, "„%1” jelet vártam.", "expected \"%1\"."},
    {TextId::CellFileLineEnd, "sorvéget vártam.", "expected a line end."},
    {TextId::CellFileEnd, "a fájl végét vártam.", "expected the end of the file."},
    {TextId::CellFileValuesPerRow, "cellasoronként %1 értéket vártam.", "expected %1 values in each row.",
     "expected %1 value in each row."},
    {TextId::CellFileRows, "%1 cellasort vártam.", "expected %1 rows of cells.", "expected %1 row of cells."},
    {TextId::CellFileColumnsImpossible, "a rácsnak nem lehet %1 cellaoszlopa egy %2 képpont széles vásznon.",
     "the grid cannot have %1 columns on a canvas %2 px wide.",
     "the grid cannot have %1 column on a canvas %2 px wide."},
    {TextId::CellFileRowsImpossible, "a rácsnak nem lehet %1 cellasora egy %2 képpont magas vásznon.",
     "the grid cannot have %1 rows on a canvas %2 px high.", "the grid cannot have %1 row on a canvas %2 px high."},
    // Taking back and doing again a long step of the map's history.
    {TextId::UndoProgressTitle, "Visszavonás", "Undo"},
    {TextId::UndoingStep, "A lépés visszavonása…", "Taking the step back…"},
    {TextId::RedoProgressTitle, "Újra", "Redo"},
    {TextId::RedoingStep, "A lépés újbóli elvégzése…", "Doing the step again…"},
    // Pictures that are not read.
    {TextId::PictureCannotOpen, "Nem nyitható meg: „%1”: %2", "Cannot open \"%1\": %2"},
    {TextId::PictureUnknownExtension, "A(z) „%1” kép nem olvasható be: a „.%2” kiterjesztés nem ismert képformátumé.",
     R"(Cannot read the picture "%1": its extension ".%2" names no supported format)"},
    {TextId::PictureUnknownContent, "A(z) „%1” fájl nem ismert formátumú képet tartalmaz.",
     "\"%1\" holds no picture of a supported format"},
    {TextId::PictureTooWideOrHigh,
     "A(z) „%1” kép nem olvasható be: %2 x %3 képpontos, de egy kép legfeljebb %4 képpont széles és %4 magas lehet.",
     "Cannot read the picture \"%1\": it is %2 x %3 pixels; a picture may be at most %4 pixels wide and %4 high"},
    {TextId::PictureTooLarge,
     "A(z) „%1” kép nem olvasható be: %2 x %3 képpontos, és %4 MiB memóriát foglalna; egy kép legfeljebb %5 MiB-ot "
     "foglalhat.",
     "Cannot read the picture \"%1\": it is %2 x %3 pixels and would take %4 MiB; a picture may take at most %5 MiB"},
    {TextId::PictureDamaged, "A(z) „%1” kép nem olvasható be: %2", "Cannot read the picture \"%1\": %2"},
    {TextId::PictureNoMemory, "Nincs elég memória a(z) „%1” képhez.", "Not enough memory for the picture \"%1\""},
    // What a refused cell-value file holds where it was refused.
    {TextId::CellFileFoundText, " Ezt találtam: „%1”.", " Found \"%1\"."},
    {TextId::CellFileFoundByte, " A(z) %1 bájtot találtam.", " Found the byte %1."},
    {TextId::CellFileFoundLineEnd, " Sorvéget találtam.", " Found a line end."},
    {TextId::CellFileFoundEnd, " A fájl végét találtam.", " Found the end of the file."},
    // Opening over unsaved work, and a text file chosen as a picture.
    {TextId::SaveBeforeOpeningQuestion, "Menti a térképet megnyitás előtt?", "Save the map before opening another?"},
    {TextId::TextFileIsNoPicture, "„%1” szövegfájl, nem kép.", "\"%1\" is a text file, not a picture."},
    // Zooming the canvas.
    {TextId::ZoomLevelShown, "%1 %", "%1 %"},
    {TextId::ZoomProgressTitle, "Nagyítás", "Zoom"},
    {TextId::ReducingCanvas, "A vászon kicsinyítése…", "Reducing the canvas…"},
    // A file to read that is not a regular one.
    {TextId::NotRegularFile, "„%1” nem szabályos fájl (%2).", "\"%1\" is not a regular file (%2)."},
    {TextId::FileKindDirectory, "könyvtár", "a directory"},
    {TextId::FileKindFifo, "FIFO", "a FIFO"},
    {TextId::FileKindCharacterDevice, "karakteres eszköz", "a character device"},
    {TextId::FileKindBlockDevice, "blokkos eszköz", "a block device"},
    {TextId::FileKindSocket, "socket", "a socket"},
    {TextId::FileKindOther, "különleges fájl", "a special file"},
    // The words of the file dialogs' filters.
    {TextId::FilterPictures, "Képek", "Graphic"},
    {TextId::FilterAllFiles, "Minden fájl", "All files"},
    {TextId::FilterBitmaps, "Bitképek", "Bitmaps"},
    {TextId::FilterCursor, "Kurzor", "Cursor"},
    {TextId::FilterIcon, "Ikon", "Icon"},
    {TextId::FilterMacIcon, "Mac OS X ikon", "Mac OS X Icon"},
    // What screen readers call the column, the canvas box and the canvas.
    {TextId::SourceColumnName, "Csempelapok", "Tile sheets"},
    {TextId::CanvasBoxName, "Térkép", "Map"},
    {TextId::CanvasName, "Vászon", "Canvas"},
    {TextId::CanvasDescription, "%1 x %2 képpont, nagyítás: %3", "%1 x %2 pixels, zoom: %3"},
    // Where the pointer is.
    {TextId::PointerPositionName, "A mutató helye", "Pointer position"},
    {TextId::PointerPosition, "%1, %2 · (%3, %4) = %5 · %6", "%1, %2 · (%3, %4) = %5 · %6"},
    {TextId::PointerPositionOffCells, "%1, %2 · %3", "%1, %2 · %3"},
    // The canvas's tools.
    {TextId::StampTool, "Bélyegző (B)", "Stamp (B)"},
    {TextId::EraserTool, "Radír (E)", "Eraser (E)"},
    // The work record saved beside a map.
    {TextId::RecordRefused, "A(z) „%1” munkafájl hibás, ezért a térkép csak képként nyílik meg. %2",
     "The work record \"%1\" is malformed, so the map opens as a plain picture. %2"},
    {TextId::RecordLine, "%1. sor: ", "Line %1: "},
    {TextId::RecordTooLarge, "munkafájlnak túlságosan nagy.", "it is far too large for a work record."},
    {TextId::RecordNotText, "nem UTF-8 szöveg, vagy vezérlőkaraktert tartalmaz.",
     "it is no UTF-8 text, or holds a control character."},
    {TextId::RecordNoEquals, "„kulcs = érték” sort, „[sheet]” sort vagy #-tel kezdődő megjegyzést vártam.",
     R"(expected "key = value", "[sheet]" or a comment starting with #.)"},
    {TextId::RecordUnknownSection, "ismeretlen szakasz: „%1”.", "unknown section \"%1\"."},
    {TextId::RecordUnknownKey, "ismeretlen kulcs: „%1”.", "unknown key \"%1\"."},
    {TextId::RecordRepeatedKey, "a(z) „%1” másodszor szerepel.", "\"%1\" is given twice."},
    {TextId::RecordMissingKey, "hiányzik a(z) „%1”.", "\"%1\" is missing."},
    {TextId::RecordFormatFirst, "az első kulcs a „format” kell legyen.", "the first key must be \"format\"."},
    {TextId::RecordBadFormat, "a „format” értéke 1 vagy nagyobb egész szám kell legyen.",
     "\"format\" must be a whole number from 1."},
    {TextId::RecordNewerFormat, "a munkafájl %1. formátumú, de ez a program legfeljebb a(z) %2. formátumot olvassa.",
     "the record is of format %1, and this editor reads format %2 and older."},
    {TextId::RecordBadNumber, "a(z) „%1” értéke 1 és 65535 közötti egész szám kell legyen.",
     "\"%1\" must be a whole number from 1 to 65535."},
    {TextId::RecordBadPlace, "a(z) „%1” értéke 0 vagy nagyobb egész szám kell legyen.",
     "\"%1\" must be a whole number from 0."},
    {TextId::RecordBadGap, "a(z) „%1” értéke 0 és %2 közötti egész szám kell legyen.",
     "\"%1\" must be a whole number from 0 to %2."},
    {TextId::RecordBadColour, "a(z) „%1” értéke #RRGGBB alakú szín kell legyen.",
     "\"%1\" must be a colour written as #RRGGBB."},
    {TextId::RecordBadFlag, "a(z) „%1” értéke „yes” vagy „no” kell legyen.", R"("%1" must be "yes" or "no".)"},
    {TextId::RecordBadLanguage, "a „language” értéke „hu” vagy „en” kell legyen.",
     R"("language" must be "hu" or "en".)"},
    {TextId::RecordBadPath,
     "a(z) „%1” üres, vagy idézőjeles szövege nincs lezárva, vagy ismeretlen \\-jelölés van benne.",
     R"("%1" is empty, or its quoted text is not closed or holds an unknown \ escape.)"},
    {TextId::RecordTooManySheets, "legfeljebb %1 csempelapot sorolhat fel.", "it may name at most %1 sheets."},
    {TextId::SheetsLeftOut, "Ezek a csempelapok nem tölthetők be, kimaradtak:\n%1",
     "These tile sheets could not be loaded and were left out:\n%1"},
    // Saving over an existing file through a dialog.
    {TextId::ReplaceFileQuestion, "„%1” már létezik. Lecseréled?", "\"%1\" already exists. Do you want to replace it?"},
    {TextId::ReplaceFileTitle, "A fájl cseréje", "Replace the file"},
    // The report of an error that ended a handler.
    {TextId::ErrorReportAdvice,
     "Folytatással tovább dolgozhatsz. Kilépéskor, ha van nem mentett változás, a program előbb megkérdezi, mented-e.",
     "Continue to go on working, or end the program; with changes not saved it asks first whether to save them."},
    {TextId::ErrorReportContinue, "Folytatás", "Continue"},
    {TextId::ErrorReportEnd, "Kilépés a programból", "End program"},
    // The command line.
    {TextId::CommandLineUsage,
     "Használat: %1 [KAPCSOLÓ] [FÁJL]\n"
     "Csempékből épített terepek szerkesztője.\n\n"
     "A FÁJL egy térkép képe (például level.bmp) vagy munkafájlja (level.platko); úgy nyílik meg,\n"
     "ahogy a Ctrl+O nyitja meg, a munkafájlban felsorolt csempelapokkal és beállításokkal együtt.\n\n"
     "  -h, --help     kiírja ezt a súgót, és kilép\n"
     "  -v, --version  kiírja a program változatát, és kilép\n",
     "Usage: %1 [OPTION] [FILE]\n"
     "An editor of terrain maps built from tiles.\n\n"
     "FILE is a map's picture (such as level.bmp) or its work record (level.platko); it opens as\n"
     "Ctrl+O opens it, with the sheets and settings its work record names.\n\n"
     "  -h, --help     print this help and exit\n"
     "  -v, --version  print the program's version and exit\n"},
    {TextId::CommandLineVersion, "platko %1\n", "platko %1\n"},
    {TextId::CommandLineUnknownOption, "%1: ismeretlen kapcsoló: „%2”\n", "%1: unknown option \"%2\"\n"},
    {TextId::CommandLineSecondFile, "%1: egyszerre egy fájl nyitható meg; ez már a második: „%2”\n",
     "%1: opens one file at a time; this is a second one: \"%2\"\n"},
    {TextId::CommandLineTryHelp, "A „%1 --help” kiírja a használatát.\n", "Try \"%1 --help\" for its usage.\n"},
    {TextId::InfoAlpha, " Alfacsatorna: ", " Alpha channel: "},
    {TextId::MenuTileGrid, "Csempeháló…", "Tile grid…"},
    {TextId::TileGridTitle, "Csempeháló", "Tile grid"},
    {TextId::TileGridMargin, "Szegély", "Margin"},
    {TextId::TileGridSpacing, "Térköz", "Spacing"},
    {TextId::TileGridBadValue, "A szegély és a térköz 0 és %1 közötti egész szám.",
     "Margin and spacing are whole numbers from 0 to %1."},
    {TextId::OkButton, "OK", "OK"},
};

// Tells whether indexing the table with a TextId finds that id's own entry. It relies on the
// enumerators having no explicit values, so that they count up from 0. It is constexpr, as is the
// table, so that the assertion below can run it during the build; nothing needs to be checked at
// run time.
constexpr bool inEnumOrder()
{
    // Goes by the table's length, not the enum's, so it never reads past the table. A missing last
    // entry therefore passes the loop and is left to the count check after it.
    for (std::size_t i = 0; i < std::size(translations); ++i) {
        // Catches entries that are swapped, repeated or left out in the middle. With the entries
        // of MenuImageInfo (1) and MenuRemoveImage (2) exchanged, position 1 would hold id 2 and
        // the check fails there; an entry left out shifts all later ones down by one, so the next
        // entry already mismatches.
        if (translations[i].id != TextId(i))
            return false;
    }
    // OkButton stands here for the last enumerator: ids count from 0, so the table must hold one
    // entry more than its value. If only its entry were missing, the size would equal OkButton
    // itself and this would be false. An enumerator placed after OkButton has to take over its
    // role in this line, or the count no longer covers the whole enum.
    return std::size(translations) == std::size_t(TextId::OkButton) + 1;
}
// Stops the build when table and enum disagree. Both lookups index without a bounds check and
// depend on this.
static_assert(inEnumOrder(), "one translation per text, in the order of TextId");

} // namespace

// Needs one of the named enumerators as id; a value cast from some other number would index
// outside the table. For a text with a count this gives the plural in English, so such texts go
// through the overload below.
QString text(TextId id, std::uint8_t languageIndex)
{
    // CellEmpty, for example, is the ninth enumerator with value 8, and entry 8 holds "0 (Üres)"
    // and "0 (Empty)".
    const Translation &translation = translations[std::size_t(id)];
    // Only 0 selects Hungarian; 1 and any higher index give English, so no index is refused. The
    // literals hold accented letters, typographic quotes and "…", so they must be decoded as
    // UTF-8; reading them as Latin-1 would garble them.
    return QString::fromUtf8(languageIndex == 0 ? translation.hungarian : translation.english);
}

// The count only picks the wording and is not written into the result: %1 is still there for the
// caller to fill. For CellFileRows in English, a count of 1 gives "expected %1 row of cells.",
// while 0 and 3 both give "expected %1 rows of cells."
QString text(TextId id, std::uint8_t languageIndex, std::int64_t count)
{
    const Translation &translation = translations[std::size_t(id)];
    // All three conditions are needed: Hungarian has no separate form, other counts take the
    // plural, and the null test covers entries without a singular, which then fall through to
    // their ordinary English text.
    if (languageIndex != 0 && count == 1 && translation.englishForOne)
        return QString::fromUtf8(translation.englishForOne);
    // Leaves the choice of language to the plain lookup, so the rule that 0 means Hungarian gives
    // the same result with and without a count.
    return text(id, languageIndex);
}
