// The GIF unit's codec against giflib on the same pictures: decoding (our LoadFromStream without rendering
// against DGifSlurp) and encoding (our SaveToStream with LZW against EGifSpew from the same indexed frames), the two
// sides taking turns, with the minimum and the median of each printed. The pictures are generated here with
// giflib (nothing is downloaded).

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/support/Measure.h"
#include "bench/support/Table.h"
#include "components/gif/GIFImage.h"
#include "platform/vcl/Forms.h"

namespace {

using Bytes = std::vector<GifByteType>;

struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    int transparent = -1;
    int disposal = DISPOSAL_UNSPECIFIED;
    int delay = 0;
    Bytes pixels;
};

struct Picture {
    Picture(std::string n, int w, int h) : name(std::move(n)), width(w), height(h) {}
    std::string name;
    int width = 0, height = 0;
    std::vector<GifColorType> colors;  // the global map (a power of two entries)
    std::vector<Frame> frames;
    bool loop = false;
};

// ---- giflib side --------------------------------------------------------------------------------------------
int WriteTo(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

struct Source {
    const Bytes* data;
    std::size_t at = 0;
};
int ReadFrom(GifFileType* gif, GifByteType* data, int n) {
    auto* s = static_cast<Source*>(gif->UserData);
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(n), s->data->size() - s->at);
    std::memcpy(data, s->data->data() + s->at, k);
    s->at += k;
    return static_cast<int>(k);
}

// A giflib file object holding the picture, ready to be written to `out`.
GifFileType* PrepareReference(const Picture& p, Bytes& out) {
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteTo, &error);
    gif->SWidth = p.width;
    gif->SHeight = p.height;
    gif->SColorResolution = 8;
    gif->SBackGroundColor = 0;
    gif->SColorMap = GifMakeMapObject(static_cast<int>(p.colors.size()), p.colors.data());
    for (std::size_t i = 0; i < p.frames.size(); ++i) {
        const Frame& f = p.frames[i];
        SavedImage* image = GifMakeSavedImage(gif, nullptr);
        image->ImageDesc = GifImageDesc{f.left, f.top, f.width, f.height, f.interlaced, nullptr};
        image->RasterBits = static_cast<GifByteType*>(malloc(f.pixels.size()));
        std::memcpy(image->RasterBits, f.pixels.data(), f.pixels.size());
        if (i == 0 && p.loop) {
            GifAddExtensionBlock(&image->ExtensionBlockCount, &image->ExtensionBlocks, APPLICATION_EXT_FUNC_CODE, 11,
                                 reinterpret_cast<unsigned char*>(const_cast<char*>("NETSCAPE2.0")));
            unsigned char loop[3] = {1, 0, 0};
            GifAddExtensionBlock(&image->ExtensionBlockCount, &image->ExtensionBlocks, CONTINUE_EXT_FUNC_CODE, 3, loop);
        }
        if (p.frames.size() > 1 || f.transparent >= 0) {
            GraphicsControlBlock gcb{f.disposal, false, f.delay,
                                     f.transparent >= 0 ? f.transparent : NO_TRANSPARENT_COLOR};
            EGifGCBToSavedExtension(&gcb, gif, static_cast<int>(i));
        }
    }
    return gif;
}

Bytes EncodeReference(const Picture& p) {
    Bytes out;
    EGifSpew(PrepareReference(p, out));
    return out;
}

// ---- our side -----------------------------------------------------------------------------------------------
std::unique_ptr<TGIFImage> OurImage(const Picture& p) {
    auto image = std::make_unique<TGIFImage>();
    std::vector<TGIFColor> map;
    for (const GifColorType& c : p.colors) map.push_back(TGIFColor{c.Red, c.Green, c.Blue});
    image->ColorMap()->ImportColorMap(map.data(), static_cast<int>(map.size()));
    for (std::size_t i = 0; i < p.frames.size(); ++i) {
        const Frame& f = p.frames[i];
        auto* frame = new TGIFSubImage(image.get());
        if (i == 0 && p.loop) frame->Extensions()->Add(new TGIFAppExtNSLoop(frame));
        frame->DoSetBounds(f.left, f.top, f.width, f.height);
        frame->SetInterlaced(f.interlaced);
        std::memcpy(frame->Data(), f.pixels.data(), f.pixels.size());
        if (p.frames.size() > 1 || f.transparent >= 0) {
            auto* gce = new TGIFGraphicControlExtension(frame);
            frame->Extensions()->Add(gce);
            gce->SetDelay(f.delay);
            gce->SetDisposal(static_cast<TDisposalMethod>(std::min(f.disposal, 3)));
            if (f.transparent >= 0) {
                gce->SetTransparent(true);
                gce->SetTransparentColorIndex(f.transparent);
            }
        }
        image->Add(frame);
    }
    return image;
}

// ---- the pictures -------------------------------------------------------------------------------------------
std::mt19937 rng(2025);

// Gradients with noise, reduced to 256 colours by giflib's quantiser.
Picture PhotoLike(const std::string& name, int w, int h, bool interlaced) {
    std::vector<GifByteType> r(static_cast<std::size_t>(w * h)), g(r.size()), b(r.size());
    std::normal_distribution<double> noise(0, 12);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * w + x);
            auto clamp = [](double v) { return static_cast<GifByteType>(std::clamp(v, 0.0, 255.0)); };
            r[i] = clamp(255.0 * x / w + noise(rng));
            g[i] = clamp(128 + 100 * std::sin(y * 0.01 + x * 0.004) + noise(rng));
            b[i] = clamp(255.0 * (h - y) / h * 0.8 + noise(rng));
        }
    Picture p{name, w, h};
    p.colors.resize(256);
    int size = 256;
    Frame f;
    f.width = w;
    f.height = h;
    f.interlaced = interlaced;
    f.pixels.resize(r.size());
    GifQuantizeBuffer(static_cast<unsigned>(w), static_cast<unsigned>(h), &size, r.data(), g.data(), b.data(),
                      f.pixels.data(), p.colors.data());
    p.frames.push_back(std::move(f));
    return p;
}

// Flat window colours with lines of text, drawn with the layer, then reduced by giflib's quantiser.
Picture ScreenLike() {
    const int w = 1280, h = 800;
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(w, h);
    TCanvas* c = bitmap.Canvas();
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(Rect(0, 0, w, h));
    const TColor fills[] = {clWhite, clNavy, clSilver, clTeal, clCream, clSkyBlue};
    for (int k = 0; k < 12; ++k) {
        c->Brush()->SetColor(fills[k % 6]);
        c->FillRect(Bounds(40 + (k % 4) * 300, 40 + (k / 4) * 250, 280, 230));
    }
    c->Brush()->SetStyle(bsClear);
    for (int line = 0; line < 45; ++line)
        c->TextOut(50 + (line % 3) * 400, 50 + line * 16, "Update available: version 2.4.1 of the package, 12.6 MB");
    std::vector<GifByteType> r(static_cast<std::size_t>(w * h)), g(r.size()), b(r.size());
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const GifByteType*>(bitmap.ScanLine(y));
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * w + x);
            b[i] = row[3 * x];
            g[i] = row[3 * x + 1];
            r[i] = row[3 * x + 2];
        }
    }
    Picture p{"screen 1280x800", w, h};
    p.colors.resize(256);
    int size = 256;
    Frame f;
    f.width = w;
    f.height = h;
    f.pixels.resize(r.size());
    GifQuantizeBuffer(w, h, &size, r.data(), g.data(), b.data(), f.pixels.data(), p.colors.data());
    p.frames.push_back(std::move(f));
    return p;
}

// A scanned page: black word blocks on white.
Picture Page() {
    const int w = 2480, h = 3508;
    Picture p{"page 2480x3508 2 colours", w, h};
    p.colors = {{255, 255, 255}, {0, 0, 0}};
    Frame f;
    f.width = w;
    f.height = h;
    f.pixels.assign(static_cast<std::size_t>(w * h), 0);
    std::uniform_int_distribution<int> word(30, 180), gap(15, 40);
    for (int top = 200; top + 40 < h - 200; top += 60)
        for (int x = 200; x < w - 400;) {
            const int len = word(rng);
            for (int y = top; y < top + 36; ++y)
                for (int k = x; k < x + len; ++k)
                    if ((k * 7 + y * 3) % 5 != 0) f.pixels[static_cast<std::size_t>(y * w + k)] = 1;
            x += len + gap(rng);
        }
    p.frames.push_back(std::move(f));
    return p;
}

// 60 frames of 480 x 270: a full first frame, then a moving ball in a transparent sub-rectangle.
Picture Animation() {
    const int w = 480, h = 270;
    Picture p{"animation 60x 480x270", w, h};
    p.loop = true;
    for (int i = 0; i < 64; ++i)
        p.colors.push_back(GifColorType{static_cast<GifByteType>(i * 4), static_cast<GifByteType>(255 - i * 3),
                                        static_cast<GifByteType>(i * 2)});
    Frame background;
    background.width = w;
    background.height = h;
    background.delay = 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) background.pixels.push_back(static_cast<GifByteType>(((x / 16) + (y / 16)) % 62));
    p.frames.push_back(background);
    for (int i = 1; i < 60; ++i) {
        Frame f;
        f.width = f.height = 64;
        f.left = (i * 7) % (w - 64);
        f.top = (i * 3) % (h - 64);
        f.transparent = 63;
        f.disposal = i % 2 ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
        f.delay = 4;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                f.pixels.push_back(
                    (x - 32) * (x - 32) + (y - 32) * (y - 32) < 900 ? static_cast<GifByteType>((x + y + i) % 62) : 63);
        p.frames.push_back(std::move(f));
    }
    return p;
}

std::vector<Picture> Icons() {
    std::vector<Picture> icons;
    for (int k = 0; k < 200; ++k) {
        Picture p{"icon", 32, 32};
        for (int i = 0; i < 16; ++i)
            p.colors.push_back(GifColorType{static_cast<GifByteType>(rng()), static_cast<GifByteType>(rng()),
                                            static_cast<GifByteType>(rng())});
        Frame f;
        f.width = f.height = 32;
        f.transparent = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                f.pixels.push_back(static_cast<GifByteType>(
                    (x - 16) * (x - 16) + (y - 16) * (y - 16) < 200 ? 1 + (x / 4 + y / 6 + k) % 15 : 0));
        p.frames.push_back(std::move(f));
        icons.push_back(std::move(p));
    }
    return icons;
}

// ---- timing -------------------------------------------------------------------------------------------------
constexpr int kPairs = 7;

struct Pairs {
    std::vector<double> ours, theirs;
};

// The two sides take turns, so that both see the same state of the machine; one turn of each is not counted.
Pairs Interleaved(const std::function<double()>& ours, const std::function<double()>& theirs) {
    Pairs pairs;
    for (int run = 0; run <= kPairs; ++run) {
        const double a = ours();
        const double b = theirs();
        if (run == 0) continue;
        pairs.ours.push_back(a);
        pairs.theirs.push_back(b);
    }
    return pairs;
}

double Timed(const std::function<void()>& work) {
    Stopwatch watch;
    work();
    return watch.Seconds();
}

double Least(const std::vector<double>& samples) { return *std::min_element(samples.begin(), samples.end()); }

// The row of both times (min and median) and the two ratios.
void Report(ReportTable& table, const std::string& name, const Pairs& pairs, const std::string& extra = "") {
    table.Row(name, "min " + FormatSeconds(Least(pairs.ours)) + " vs " + FormatSeconds(Least(pairs.theirs)) +
                        ", median " + FormatSeconds(Median(pairs.ours)) + " vs " + FormatSeconds(Median(pairs.theirs)) +
                        extra);
    table.Ratio(name + " time, min (ours / giflib)", Least(pairs.ours), Least(pairs.theirs));
    table.Ratio(name + " time, median (ours / giflib)", Median(pairs.ours), Median(pairs.theirs));
}

void DecodeOurs(const Bytes& file) {
    TMemoryStream stream;
    stream.WriteBuffer(file.data(), static_cast<Int64>(file.size()));
    stream.SetPosition(0);
    TGIFImage image;
    image.LoadFromStream(&stream);
}

void DecodeTheirs(const Bytes& file) {
    Source source{&file};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, ReadFrom, &error);
    DGifSlurp(gif);
    DGifCloseFile(gif, &error);
}

}  // namespace

int main() {
    Application->Initialize();  // the screen-like picture draws text with the layer
    std::vector<std::vector<Picture>> sets;
    sets.push_back({PhotoLike("photo 1920x1080", 1920, 1080, false)});
    sets.push_back({ScreenLike()});
    sets.push_back({PhotoLike("interlaced 800x600", 800, 600, true)});
    sets.push_back({Page()});
    sets.push_back({Animation()});
    sets.push_back(Icons());

    ReportTable decode("GIF decoding: TGIFImage::LoadFromStream (no rendering) against DGifSlurp, " +
                       std::to_string(kPairs) + " alternating runs");
    ReportTable encode("GIF encoding: TGIFImage::SaveToStream (LZW) against EGifSpew, " + std::to_string(kPairs) +
                       " alternating runs");
    for (const auto& set : sets) {
        const std::string name = set.size() > 1 ? "200 icons 32x32" : set[0].name;
        std::vector<Bytes> files;
        for (const Picture& p : set) files.push_back(EncodeReference(p));
        Report(decode, name,
               Interleaved(
                   [&] {
                       return Timed([&] {
                           for (const Bytes& f : files) DecodeOurs(f);
                       });
                   },
                   [&] {
                       return Timed([&] {
                           for (const Bytes& f : files) DecodeTheirs(f);
                       });
                   }));

        std::vector<std::unique_ptr<TGIFImage>> images;
        for (const Picture& p : set) images.push_back(OurImage(p));
        std::size_t ourSize = 0, theirSize = 0;
        const auto ours = [&] {
            return Timed([&] {
                ourSize = 0;
                for (auto& image : images) {
                    TMemoryStream out;
                    image->SaveToStream(&out);
                    ourSize += static_cast<std::size_t>(out.Size());
                }
            });
        };
        const auto theirs = [&] {
            // The file objects are prepared outside the time: only the writing is measured.
            std::vector<Bytes> outs(set.size());
            std::vector<GifFileType*> prepared;
            for (std::size_t i = 0; i < set.size(); ++i) prepared.push_back(PrepareReference(set[i], outs[i]));
            const double t = Timed([&] {
                for (GifFileType* gif : prepared) EGifSpew(gif);
            });
            theirSize = 0;
            for (const Bytes& o : outs) theirSize += o.size();
            return t;
        };
        const Pairs pairs = Interleaved(ours, theirs);
        Report(encode, name, pairs, ", " + std::to_string(ourSize) + " vs " + std::to_string(theirSize) + " bytes");
        encode.Ratio(name + " size (ours / giflib)", static_cast<double>(ourSize), static_cast<double>(theirSize));
    }
    decode.Print();
    encode.Print();
    return 0;
}
