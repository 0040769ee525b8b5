// Cell painting: what the grid calls per cell and per paint. A marked-up cell drawn by the HTML renderer, the
// gradient and glass fills of a 200 × 22 header, and a 16 × 16 32-bit glyph alpha-blended onto the canvas.
//
// Each figure is the median of a few runs of many calls, as microseconds per call.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/Measure.h"
#include "bench/support/Table.h"
#include "controls/Gssharedcommon.h"
#include "controls/Gsshareddraw.h"

namespace {

constexpr int kRuns = 5;

double MicrosecondsPerCall(int calls, const std::function<void()>& call) {
    std::vector<double> samples;
    for (int run = 0; run < kRuns; ++run) {
        Stopwatch watch;
        for (int i = 0; i < calls; ++i) call();
        samples.push_back(watch.Seconds() * 1e6 / calls);
    }
    return Median(samples);
}

}  // namespace

int main() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(200, 22);
    TCanvas* canvas = target.Canvas();
    canvas->Font()->SetName("Liberation Sans");
    canvas->Font()->SetHeight(-11);
    const TRect cell = Rect(0, 0, 200, 22);

    const String html = "<b>Package</b> <font color=red>1.2.3</font> from <a href=page>its web page</a>";
    const double htmlDraw = MicrosecondsPerCall(2000, [&] {
        Gssharedcommon::ProcessHTML(canvas, cell, html, Point(-1, -1), Gsclasses::Indent(2, 1), Gssharedcommon::rtDraw,
                                    Gsclasses::wkEllipsis);
    });
    const double htmlMeasure = MicrosecondsPerCall(2000, [&] {
        Gssharedcommon::ProcessHTML(canvas, cell, html, Point(-1, -1), Gsclasses::Indent(2, 1),
                                    Gssharedcommon::rtMeasure, Gsclasses::wkEllipsis);
    });
    const double gradient = MicrosecondsPerCall(
        2000, [&] { Gsshareddraw::DrawVertGradient(canvas, cell, static_cast<TColor>(0xFFEFE3), 0xFFD2AF); });
    const double glass = MicrosecondsPerCall(
        2000, [&] { Gsshareddraw::DrawVertGlass(canvas, cell, static_cast<TColor>(0xFFEFE3), 0xFFD2AF, 11); });

    TBitmap glyph;
    glyph.SetPixelFormat(pf32bit);
    glyph.SetSize(16, 16);
    for (int y = 0; y < 16; ++y) {
        Byte* p = static_cast<Byte*>(glyph.ScanLine(y));
        for (int x = 0; x < 16; ++x, p += 4) p[0] = 40, p[1] = 120, p[2] = 200, p[3] = static_cast<Byte>(x * 16);
    }
    const double apply = MicrosecondsPerCall(5000, [&] { Gsshareddraw::ApplyBitmap(canvas, 3, 3, &glyph); });

    ReportTable table("Cell painting (microseconds per call, median of " + std::to_string(kRuns) + " runs)");
    table.Row("ProcessHTML, draw a marked-up cell", FormatNumber(htmlDraw, 1));
    table.Row("ProcessHTML, measure the same cell", FormatNumber(htmlMeasure, 1));
    table.Row("DrawVertGradient, 200 x 22 header", FormatNumber(gradient, 1));
    table.Row("DrawVertGlass, 200 x 22 header", FormatNumber(glass, 1));
    table.Row("ApplyBitmap, 16 x 16 32-bit glyph", FormatNumber(apply, 1));
    table.Ratio("glass / gradient", glass, gradient);
    table.Print();
    return 0;
}
