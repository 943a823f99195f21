/*
 * Holds the form's layout as one table and prints a record by walking it. The calibration page
 * draws its boxes from the same table, so a position changed here moves both. Values are read
 * while the document is open, so a failing field aborts the print job.
 */
#include "printing/HlaseniePobytu.h"

#include <string>

namespace lodgera::printing {

const THlasenieRow (&HlasenieRows())[8] {
    static const THlasenieRow rows[8] = {
        {{"D_OD"}, 66, 31},
        {{"D_DO"}, 130, 31},
        {{"MENO"}, 30, 58},
        {{"PRIEZVISKO"}, 120, 58},
        {{"D_NAR"}, 30, 77},
        {{"STAT"}, 120, 77},
        // The address: nothing is left out, so an empty part leaves its separator.
        {{"ULICA", "MESTO", "STAT"}, 30, 92},
        {{"OP"}, 120, 111},
    };
    return rows;
}

void PrintHlaseniePobytu(TTlaciaren& tlac, const db::TDataSet& hostia, TMmOffset offset) {
    tlac.SetPaperSize(platform::PaperA4);
    tlac.StartDocument(HlasenieTitle, platform::TPrinterOrientation::poPortrait);
    try {
        for (const THlasenieRow& row : HlasenieRows()) {
            std::string text;
            // Single-field rows stop at the null that fills their unused places; the address uses
            // all three, so the bound must stay.
            for (int i = 0; i < 3 && row.Fields[i]; ++i) {
                if (i > 0) text += ", ";
                text += hostia.FieldByName(row.Fields[i]).AsString();
            }
            tlac.TextAtMm(row.X, row.Y, text, 0, 0, offset);
        }
    } catch (...) {
        if (tlac.Printing()) tlac.Abort();
        throw;
    }
    tlac.EndDoc();
}

}  // namespace lodgera::printing
