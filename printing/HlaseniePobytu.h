// The registration-of-stay form: the values of the guest book's current record printed
// at fixed millimetre positions of a pre-printed A4 portrait sheet, in 10 points, without
// captions or frames.
#pragma once

#include "db/dataset.h"
#include "printing/tlac.h"

namespace lodgera::printing {

// One value of the form: the fields whose texts it joins with ", ", and where it goes.
struct THlasenieRow {
    const char* Fields[3];  // null-terminated when fewer
    int X, Y;               // mm from the sheet's left and top edges
};

// The eight rows in their printing order.
const THlasenieRow (&HlasenieRows())[8];

// Title of the print job.
inline constexpr const char* HlasenieTitle = "Hlasenie pobytu";

// Prints the form of the dataset's current record as one document on A4 (the printer's
// default paper may be another): StartDocument,
// the eight texts (each field read when its row is printed, shifted by the offset),
// end of document. A failed print is aborted and its error raised again.
void PrintHlaseniePobytu(TTlaciaren& tlac, const db::TDataSet& hostia, TMmOffset offset = {});

}  // namespace lodgera::printing
