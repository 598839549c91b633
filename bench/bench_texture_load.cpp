// Texture loading: a 2048 x 2048 RGBA8888 .pvr.ccz (made here) decoded into a texture, against
// inflating the same zlib stream into a ready buffer, which no loader can beat; and the
// RGBA8888 to RGBA4444 conversion that a 16-bit default pixel format costs, against copying the
// same bytes.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/PixelConverter.h"
#include "engine/renderer/Texture2D.h"
#include "tests/engine/TextureTestSupport.h"

namespace {

using namespace engine;

constexpr unsigned kSide = 2048;
constexpr size_t kPixels = static_cast<size_t>(kSide) * kSide;

// A sheet-like picture: flat areas, gradients and some noise, so that it compresses about as
// well as packed sprites do (a few times), not as well as a blank picture.
const std::vector<uint8_t>& sheetPixels() {
    static const std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> out(kPixels * 4);
        uint32_t noise = 12345;
        for (unsigned y = 0; y < kSide; ++y) {
            for (unsigned x = 0; x < kSide; ++x) {
                uint8_t* p = &out[(static_cast<size_t>(y) * kSide + x) * 4];
                noise = noise * 1664525u + 1013904223u;
                const bool sprite = ((x / 128) + (y / 96)) % 3 != 0;
                if (!sprite) {
                    p[0] = p[1] = p[2] = p[3] = 0;  // transparent gaps between sprites
                    continue;
                }
                p[0] = static_cast<uint8_t>(x / 8 + ((noise >> 28) & 3));
                p[1] = static_cast<uint8_t>(y / 8);
                p[2] = static_cast<uint8_t>((x + y) / 16 + ((noise >> 24) & 7));
                p[3] = 255;
            }
        }
        return out;
    }();
    return pixels;
}

struct Files {
    std::vector<uint8_t> pvr;
    std::vector<uint8_t> ccz;
};

const Files& files() {
    static const Files made = [] {
        Files f;
        const char letters[4] = {'r', 'g', 'b', 'a'};
        const uint8_t widths[4] = {8, 8, 8, 8};
        test::Pvr3Options premultiplied;
        premultiplied.flags = 0x02;
        f.pvr = test::makePvr3(test::pvr3Format(letters, widths), kSide, kSide, sheetPixels(),
                               premultiplied);
        f.ccz = test::makeCcz(f.pvr, 9);
        return f;
    }();
    return made;
}

// The whole load: .ccz header, inflate, PVR header, pixels into a texture.
void BM_LoadPvrCcz(benchmark::State& state) {
    Director::purgeInstance();
    const Files& f = files();
    RefPtr<Texture2D> texture = Texture2D::create();
    for (auto _ : state) {
        Image image;
        std::string error;
        if (!image.initWithData(f.ccz.data(), f.ccz.size(), error) ||
            !texture->initWithImage(std::move(image), PixelFormat::RGBA8888)) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(texture->getPixelData().data());
    }
    state.counters["compressed_MB"] = static_cast<double>(f.ccz.size()) / 1e6;
    state.counters["ratio_to_payload"] =
        static_cast<double>(f.pvr.size()) / static_cast<double>(f.ccz.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(f.pvr.size()));
    texture = nullptr;
    AutoreleasePool::current().drain();
    Director::purgeInstance();
}
BENCHMARK(BM_LoadPvrCcz)->Unit(benchmark::kMillisecond);

// The lower bound: zlib alone inflating the same stream into a buffer allocated beforehand.
void BM_InflateOnly(benchmark::State& state) {
    const Files& f = files();
    std::vector<uint8_t> out(f.pvr.size());
    const uint8_t* stream = f.ccz.data() + 16;
    const uLong streamLength = static_cast<uLong>(f.ccz.size() - 16);
    for (auto _ : state) {
        uLongf length = static_cast<uLongf>(out.size());
        if (uncompress(out.data(), &length, stream, streamLength) != Z_OK) {
            state.SkipWithError("zlib failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(f.pvr.size()));
}
BENCHMARK(BM_InflateOnly)->Unit(benchmark::kMillisecond);

void BM_ConvertRgba8888ToRgba4444(benchmark::State& state) {
    const std::vector<uint8_t>& pixels = sheetPixels();
    std::vector<uint16_t> out(kPixels);
    for (auto _ : state) {
        PixelConverter::rgba8888ToRgba4444(pixels.data(), kPixels, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["Mpixel_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kPixels / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConvertRgba8888ToRgba4444)->Unit(benchmark::kMillisecond);

// Lower bound of the conversion: reading the source and writing half as many bytes.
void BM_CopyHalf(benchmark::State& state) {
    const std::vector<uint8_t>& pixels = sheetPixels();
    std::vector<uint8_t> out(kPixels * 2);
    for (auto _ : state) {
        // Reads all source bytes (the sum) and writes the output size (the copy).
        std::memcpy(out.data(), pixels.data(), out.size());
        uint64_t sum = 0;
        const uint64_t* words = reinterpret_cast<const uint64_t*>(pixels.data());
        for (size_t i = out.size() / 8; i < pixels.size() / 8; ++i) {
            sum += words[i];
        }
        benchmark::DoNotOptimize(sum);
        benchmark::ClobberMemory();
    }
    state.counters["Mpixel_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kPixels / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CopyHalf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, [](const bench::RatioReporter& reporter) {
        reporter.printRatio("load .pvr.ccz / inflate only", "BM_LoadPvrCcz", "BM_InflateOnly");
        reporter.printRatio("RGBA8888->RGBA4444 / copy of the bytes",
                            "BM_ConvertRgba8888ToRgba4444", "BM_CopyHalf");
    });
}
