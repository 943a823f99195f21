// The millimetre printer over the recording printer.
#include <gtest/gtest.h>

#include <string>

#include "printer_fixture.h"
#include "printing/tlac.h"

namespace lodgera::printing::test {
namespace {

using platform::TFakePrinter;
using platform::TRect;

// One case of the conversion; the same expected value holds for both axes, since resolution and
// margin are equal on them.
struct TConversion {
    int Dpi;
    int Margin;  // unprintable left and top margin, pixels
    int Mm;
    int Expected;
};

class TlacConversion : public ::testing::TestWithParam<TConversion> {};

// A position is counted from the edge of the sheet, but the device counts from its printable area.
// So 2 mm at 600 per inch is 47.24, rounded to 47, and less a margin of 100 gives -53.
TEST_P(TlacConversion, MillimetresFromTheSheetEdgeToDevicePixels) {
    const TConversion c = GetParam();
    TFakePrinter& fake = ResetFakePrinter();
    fake.SetResolution(c.Dpi, c.Dpi);
    // The sheet keeps its pixel size at every resolution. The margin is taken off on all four
    // sides, though only left and top enter the result.
    fake.SetPaper({0, 0, 4961, 7016}, {c.Margin, c.Margin, 4961 - c.Margin, 7016 - c.Margin});
    EXPECT_EQ(GetTlaciaren().MmToDeviceX(c.Mm), c.Expected);
    EXPECT_EQ(GetTlaciaren().MmToDeviceY(c.Mm), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TlacConversion,
                         ::testing::Values(TConversion{600, 100, 30, 609},  // 708.66 -> 709, - 100
                                           TConversion{300, 0, 30, 354},    // 354.33
                                           TConversion{72, 0, 30, 85},      // 85.04
                                           TConversion{600, 100, 2, -53},   // inside the margin: not clamped
                                           TConversion{600, 0, 0, 0},
                                           TConversion{600, 0, -10, -236}),
                         [](const ::testing::TestParamInfo<TConversion>& info) {
                             const TConversion& c = info.param;
                             // Test names may hold only letters, digits and underscores, so a
                             // negative value is spelled out: -10 becomes "mmminus10".
                             return std::to_string(c.Dpi) + "dpi_margin" + std::to_string(c.Margin) + "_mm" +
                                    (c.Mm < 0 ? "minus" + std::to_string(-c.Mm) : std::to_string(c.Mm));
                         });

TEST(Tlac, EachAxisUsesItsOwnResolutionAndMargin) {
    TFakePrinter& fake = ResetFakePrinter();
    // At 30 mm the axes must give 354 and 709 pixels before the margins, so using one resolution
    // for both would fail.
    fake.SetResolution(300, 600);
    fake.SetPaper({0, 0, 2480, 7016}, {20, 100, 2460, 6916});
    EXPECT_EQ(GetTlaciaren().MmToDeviceX(30), 354 - 20);
    EXPECT_EQ(GetTlaciaren().MmToDeviceY(30), 709 - 100);
    // The printable area is handed on in device pixels just as the printer reports it.
    EXPECT_EQ(GetTlaciaren().PrintableArea(), (TRect{20, 100, 2460, 6916}));
}

TEST(Tlac, WithoutPrinterTheResolutionIs72AndPrintingIsRefused) {
    TFakePrinter& fake = ResetFakePrinter();
    fake.SetInstalled(false);
    // The reset left 600 pixels per inch on the fake, but with no printer installed 72 applies: 30
    // x 72 / 25.4 = 85.04.
    EXPECT_EQ(GetTlaciaren().MmToDeviceX(30), 85);
    try {
        GetTlaciaren().StartDocument("Hlasenie pobytu", platform::TPrinterOrientation::poPortrait);
        // FAIL records the failure and returns; it throws nothing, so the handler below cannot
        // hide it.
        FAIL() << "printed without a printer";
    } catch (const platform::EPrinter& e) {
        EXPECT_STREQ(e.what(), "There is no default printer currently selected");
    }
    // The refused start must leave no document open or recorded, or later printing would find the
    // printer busy.
    EXPECT_FALSE(GetTlaciaren().Printing());
    EXPECT_TRUE(fake.Documents().empty());
}

TEST(Tlac, SecondGetTlaciarenIsTheSameObjectAndTheApplicationsPrinter) {
    TFakePrinter& fake = ResetFakePrinter();
    TTlaciaren& first = GetTlaciaren();
    TTlaciaren& second = GetTlaciaren();
    EXPECT_EQ(&first, &second);
    // The cast to the interface lets the two addresses be compared. They agree because the
    // millimetre printer has itself become the application's printer, with the fake beneath it.
    EXPECT_EQ(static_cast<platform::IPrinter*>(&first), &platform::Printer());
    // Whatever prints through the application's printer reaches the same device.
    platform::Printer().BeginDoc();
    platform::Printer().EndDoc();
    // A document counts even when nothing was drawn in it.
    EXPECT_EQ(fake.Documents().size(), 1u);
}

TEST(Tlac, StartDocumentSetsTitleOrientationBlackPenAndClearBrush) {
    TFakePrinter& fake = ResetFakePrinter();
    TTlaciaren& tlac = GetTlaciaren();
    tlac.StartDocument("Skuska", platform::TPrinterOrientation::poLandscape);
    // Something has to be drawn, because pen and brush are read from the recorded operation.
    tlac.TextAtMm(10, 10, "a", 0, 0);
    // The orientation cannot change while the document is open.
    EXPECT_THROW(tlac.SetOrientation(platform::TPrinterOrientation::poPortrait), platform::EPrinter);
    tlac.EndDoc();
    ASSERT_EQ(fake.Documents().size(), 1u);
    const TFakePrinter::TDocument& doc = fake.Documents()[0];
    EXPECT_EQ(doc.Title, "Skuska");
    EXPECT_EQ(doc.Orientation, platform::TPrinterOrientation::poLandscape);
    EXPECT_TRUE(doc.Ended);
    ASSERT_EQ(doc.Pages.size(), 1u);
    // The rejected change of orientation must not have left anything on the page.
    ASSERT_EQ(doc.Pages[0].size(), 1u);
    EXPECT_EQ(doc.Pages[0][0].Pen.Color, platform::clBlack);
    EXPECT_EQ(doc.Pages[0][0].Brush.Style, platform::TBrushStyle::bsClear);
    EXPECT_THROW(tlac.EndDoc(), platform::EPrinter);  // not printing any more
}

TEST(Tlac, TextAtMmSizeStyleAndPosition) {
    TFakePrinter& fake = ResetFakePrinter();
    TTlaciaren& tlac = GetTlaciaren();
    tlac.StartDocument("t", platform::TPrinterOrientation::poPortrait);
    tlac.Canvas().Font.Name = "";
    // A size of 0 or below falls back to 10 points, as the first two texts show; 12 is taken as
    // given.
    tlac.TextAtMm(30, 30, "nula", 0, platform::fsBold);
    tlac.TextAtMm(30, 40, "zaporna", -4, 0);
    tlac.TextAtMm(30, 50, "dvanast", 12, platform::fsItalic | platform::fsUnderline);
    tlac.EndDoc();
    const auto& ops = fake.Documents().at(0).Pages.at(0);
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].Kind, TFakePrinter::TOpKind::TextOut);
    EXPECT_EQ(ops[0].Font.Size, 10);
    EXPECT_EQ(ops[0].Font.Style, platform::fsBold);
    EXPECT_EQ(ops[1].Font.Size, 10);
    // The style is replaced with each call: the bold of the first text does not carry over to the
    // second.
    EXPECT_EQ(ops[1].Font.Style, 0u);
    EXPECT_EQ(ops[2].Font.Size, 12);
    EXPECT_EQ(ops[2].Font.Style, platform::fsItalic | platform::fsUnderline);
    // 30 mm x 600 / 25.4 = 708.66, rounded to 709.
    EXPECT_EQ(ops[0].X, 709);
    EXPECT_EQ(ops[0].Y, 709);
    EXPECT_EQ(ops[1].Y, 945);  // 40 mm: 944.88
    EXPECT_TRUE(ops[0].Font.Name.empty());  // the canvas's default face
}

TEST(Tlac, CalibrationOffsetShiftsTheText) {
    TFakePrinter& fake = ResetFakePrinter();
    TTlaciaren& tlac = GetTlaciaren();
    tlac.StartDocument("t", platform::TPrinterOrientation::poPortrait);
    // The offset is converted and rounded by itself and then added. Vertically that gives 709 - 47
    // = 662, while converting 28 mm in one step would give 661.
    tlac.TextAtMm(30, 30, "a", 0, 0, TMmOffset{1.5, -2});
    tlac.EndDoc();
    const auto& op = fake.Documents().at(0).Pages.at(0).at(0);
    EXPECT_EQ(op.X, 709 + 35);  // 1.5 mm = 35.43 px
    EXPECT_EQ(op.Y, 709 - 47);  // -2 mm = -47.24 px
}

TEST(Tlac, PositionThatDoesNotFitADeviceCoordinateIsAnError) {
    ResetFakePrinter();
    // 2000000000 mm at 600 per inch would be about 47 thousand million pixels, far above the
    // 2147483647 that a 32-bit coordinate holds. The result is an exception and not a wrapped
    // number.
    EXPECT_THROW(GetTlaciaren().MmToDeviceX(2000000000), platform::EPrinter);
}

}  // namespace
}  // namespace lodgera::printing::test
