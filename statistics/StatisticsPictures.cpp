/*
 * Drives both statement windows without a user: each is shown, grabbed to a PNG and then made to
 * write its PDF through its own command, with fake dialogs answering.
 */
#include "statistics/StatisticsPictures.h"

#include <QApplication>
#include <QPixmap>
#include <cstdio>
#include <exception>

#include "app/LodgeraDM.h"
#include "platform/fake_dialogs.h"
#include "statistics/DanZaUbytovanie.h"
#include "statistics/Obsadenost.h"
#include "statistics/StatisticsSettings.h"

namespace lodgera::ui {

namespace {

bool Shoot(TStatementWindow& window, const std::string& folder, const char* name) {
    platform::TFakeFileDialogs files;
    window.SetFileDialogs(files);
    window.show();
    // Lets Qt handle the pending events of showing the window before it is grabbed.
    QApplication::processEvents();
    const std::string png = folder + "/" + name + ".png";
    if (!window.grab().save(QString::fromStdString(png))) {
        std::fprintf(stderr, "cannot write %s\n", png.c_str());
        return false;
    }
    std::printf("%s\n", png.c_str());
    const std::string pdf = folder + "/" + name + ".pdf";
    // Queued first, because BitBtnPdfClick asks for the file name at once.
    files.QueueFileName(pdf);
    window.BitBtnPdfClick();
    std::printf("%s\n", pdf.c_str());
    window.close();
    return true;
}

}  // namespace

bool WriteStatisticsPictures(const std::string& folder, TDM& dm) {
    try {
        // Values already kept stay; the demo ones are written to the settings and remain there,
        // the rate as 1,50 €.
        if (statistics::GuestHouseName().empty()) statistics::SetGuestHouseName("Penzión Lodgera");
        if (statistics::TaxRateCents() == 0) statistics::SetTaxRateCents(150);
        platform::TFakeDialogs dialogs;
        TDanZaUbytovanieForm tax(dm, dialogs);
        TObsadenostForm occupancy(dm, dialogs);
        const bool ok = Shoot(tax, folder, "tax");
        // Shoot stands before ok so that the occupancy files are written even when the tax ones
        // failed.
        return Shoot(occupancy, folder, "occupancy") && ok;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "statement pictures: %s\n", e.what());
        return false;
    }
}

}  // namespace lodgera::ui
