/*
 * Builds a resource root in fixed phases: read the manifest, gather the characters of the fonts,
 * clear the output directories, run one job per resource and scale (or per resource for those
 * without a scale), then copy the whole files of assets/ on top. The jobs are closures over one
 * shared Builder, which looks for art first and falls back to a painted placeholder, then encodes
 * the result and writes it. Worker threads take jobs from a shared counter, and the Builder's only
 * state that changes is an atomic count of art files. Failures come back as false with a message,
 * and a failed build leaves the output as far as it got.
 */
#include "tools/placeholders/ResourceBuilder.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "tools/common/FileIo.h"
#include "tools/common/NameHash.h"
#include "tools/common/PlistWriter.h"
#include "tools/common/PngFile.h"
#include "tools/common/PvrCczWriter.h"
#include "tools/fonts/TrueTypeFontBaker.h"
#include "tools/placeholders/BitmapFontBaker.h"
#include "tools/placeholders/EmitterWriter.h"
#include "tools/placeholders/Manifest.h"
#include "tools/placeholders/OggEncoder.h"
#include "tools/placeholders/PlaceholderPainter.h"
#include "tools/placeholders/TextCharacters.h"
#include "tools/placeholders/ToneSynth.h"
#include "tools/sheetpack/SheetPacker.h"
#include "tools/sheetpack/SheetPlistWriter.h"
#include "tools/svgart/SvgRasterizer.h"

namespace restools {

namespace {

namespace fs = std::filesystem;

// Upper limit handed to the sheet packer as its maximum texture size; a sheet that fails to pack
// fails its job.
constexpr int kMaxTexture = 2048;
// Both are libvorbis VBR qualities; music gets the lower one and so fewer bits per second of
// sound.
constexpr float kEffectQuality = 0.3f;
constexpr float kMusicQuality = 0.2f;

// One unit of work for the thread pool. The text in `what` is put before the error message, so a
// failure names its resource. `run` may be called on another thread, so whatever it captures by
// reference must live until runJobs returns.
struct Job {
    std::string what;
    std::function<bool(std::string&)> run;
};

bool endsWith(const std::string& text, const std::string& end) {
    // The size test has to come first: with a text shorter than the ending, the unsigned
    // subtraction would wrap and compare would throw.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Strips a known picture extension, so "hero.pvr.ccz" and "hero.png" both give "hero". A name with
// neither ending comes back unchanged.
std::string baseName(const std::string& picture) {
    for (const char* ext : {".pvr.ccz", ".png"}) {
        if (endsWith(picture, ext)) {
            return picture.substr(0, picture.size() - std::string(ext).size());
        }
    }
    return picture;
}

// A stream serial that is positive as an int.
uint32_t serialOf(const std::string& name) {
    // Clearing the top bit keeps the later cast to int from changing the value: 0x80000005 becomes
    // 5. The serial depends on the name alone, so rebuilding a sound gives the same stream serial.
    return NameHash::of(name) & 0x7FFFFFFFu;
}

// Holds what the jobs share. Its methods are const because several threads call them at once, each
// working on its own local buffers.
class Builder {
  public:
    Builder(const BuildOptions& o, const Manifest& m) : options(o), manifest(m) {}

    // Art for `relative` (below art/<dir>/) at `scale`: from that scale, else reduced from the
    // nearest larger one, else enlarged from the nearest smaller one.
    bool findArt(const std::string& relative, int scale, Raster& out, bool& found,
                 std::string& error) const {
        // Finding no art is not an error: the method then returns true with `found` still false,
        // and false is kept for art that exists but can't be used.
        found = false;
        // Search order, which relies on manifest.scales ascending. With scales 1, 2 and 4 and a
        // request for 2, the first loop adds 2 and 4 and the reversed one adds 1, giving 2, 4, 1.
        std::vector<ScaleDir> order;
        for (const ScaleDir& s : manifest.scales) {
            if (s.scale >= scale) {
                order.push_back(s);
            }
        }
        for (auto it = manifest.scales.rbegin(); it != manifest.scales.rend(); ++it) {
            if (it->scale < scale) {
                order.push_back(*it);
            }
        }
        for (const ScaleDir& s : order) {
            const std::string path = options.assetsDir + "/art/" + s.dir + "/" + relative;
            if (!fs::is_regular_file(path)) {
                continue;
            }
            Raster art;
            // The first file that exists decides the outcome. If it can't be read the job fails,
            // rather than quietly using art of another scale.
            if (!PngFile::read(path, art, error)) {
                return false;
            }
            // Only whole factors are accepted. For a request of 2, art of scale 4 is reduced by 2,
            // art of scale 2 passes with factor 1 and art of scale 1 is enlarged by 2; art of
            // scale 3 leaves a remainder and is an error.
            if (s.scale >= scale && s.scale % scale == 0) {
                out = art.downscaled(s.scale / scale);
            } else if (s.scale < scale && scale % s.scale == 0) {
                out = art.upscaled(scale / s.scale);
            } else {
                error = path + ": its scale " + std::to_string(s.scale) + " does not divide into " +
                        std::to_string(scale);
                return false;
            }
            found = true;
            ++artFiles;
            return true;
        }
        return true;
    }

    // An SVG source `assets/art/svg/<relative less .png>.svg`, drawn at the picture's size.
    bool findSvgArt(const PictureSpec& item, const std::string& relative, int scale, Raster& out,
                    bool& found, std::string& error) const {
        found = false;
        const std::string base =
            endsWith(relative, ".png") ? relative.substr(0, relative.size() - 4) : relative;
        const std::string path = options.assetsDir + "/art/svg/" + base + ".svg";
        if (!fs::is_regular_file(path)) {
            return true;
        }
        // One SVG serves all scales, since it is rendered straight to the target pixel size and
        // needs no resampling. It is sized by the same toPixels that the painter class offers.
        if (!SvgRasterizer::render(path, PlaceholderPainter::toPixels(item.width, scale),
                                   PlaceholderPainter::toPixels(item.height, scale), out, error)) {
            return false;
        }
        found = true;
        ++artFiles;
        return true;
    }

    // Art for a picture: its SVG source, else a PNG of the art folders, else a placeholder.
    bool picture(const PictureSpec& item, int scale, const std::string& artRelative, Raster& out,
                 std::string& error) const {
        bool found = false;
        // `found` has to be checked apart from the return value, as both searches return true when
        // they find nothing.
        if (!findSvgArt(item, artRelative, scale, out, found, error)) {
            return false;
        }
        if (found) {
            return true;
        }
        if (!findArt(artRelative, scale, out, found, error)) {
            return false;
        }
        if (!found) {
            out = PlaceholderPainter::paint(item, scale);
        }
        return true;
    }

    // A whole file of assets/ replaces the made one: nothing to make then.
    bool overridden(const std::string& dir, const std::string& name) const {
        // Tests only that the file exists. The job then writes nothing, and the copy at the end of
        // the build puts the file in place.
        return fs::is_regular_file(options.assetsDir + "/" + dir + "/" + name);
    }

    std::string outPath(const std::string& dir, const std::string& name) const {
        return options.outDir + "/" + dir + "/" + name;
    }

    // Paints the frames, packs them into one texture and writes the texture and its plist side by
    // side.
    bool makeSheet(const SheetSpec& sheet, const ScaleDir& s, std::string& error) const {
        // Both halves must be provided to skip the work, because the plist describes positions in
        // that very texture. With just one present, the sheet is still made and the copy step
        // later replaces that one file.
        if (overridden(s.dir, sheet.name + ".plist") &&
            overridden(s.dir, sheet.name + ".pvr.ccz")) {
            return true;
        }
        std::vector<SheetInputFrame> frames;
        frames.reserve(sheet.frames.size());
        for (const PictureSpec& f : sheet.frames) {
            SheetInputFrame frame;
            frame.name = f.name;
            // Frame art lives in a folder named after the sheet, which lets two sheets use the
            // same frame name with different art.
            if (!picture(f, s.scale, sheet.name + "/" + f.name, frame.picture, error)) {
                return false;
            }
            frames.push_back(std::move(frame));
        }
        SheetPackOptions pack;
        pack.maxSize = kMaxTexture;
        PackedSheet packed;
        if (!SheetPacker::pack(frames, pack, packed, error)) {
            return false;
        }
        const std::string textureFile = sheet.name + ".pvr.ccz";
        std::vector<uint8_t> texture;
        // The chain stops at the first failure, with `error` set by the step that failed. The
        // order matters: `texture` is filled by encode before it is written, and the plist is
        // written last, naming its texture without a directory.
        return PvrCczWriter::encode(packed.texture, texture, error, sheet.pixels) &&
               FileIo::writeBytes(outPath(s.dir, textureFile), texture, error) &&
               FileIo::writeText(outPath(s.dir, sheet.name + ".plist"),
                                 SheetPlistWriter::toXml(packed, textureFile), error);
    }

    bool makePicture(const PictureSpec& item, const ScaleDir& s, std::string& error) const {
        if (overridden(s.dir, item.name)) {
            return true;
        }
        Raster r;
        // Art is sought as a .png whatever format the picture is stored in: "hero.pvr.ccz" looks
        // for "hero.png".
        if (!picture(item, s.scale, baseName(item.name) + ".png", r, error)) {
            return false;
        }
        std::vector<uint8_t> bytes;
        // The extension of the name picks the encoder; item.pixels matters only for .pvr.ccz, and
        // a name with any other ending is written as PNG.
        const bool ok = endsWith(item.name, ".pvr.ccz")
                            ? PvrCczWriter::encode(r, bytes, error, item.pixels)
                            : PngFile::encode(r, bytes, error);
        return ok && FileIo::writeBytes(outPath(s.dir, item.name), bytes, error);
    }

    bool makeFont(const FontSpec& item, const std::set<char32_t>& characters, const ScaleDir& s,
                  std::string& error) const {
        // The .fnt alone decides; when it is provided, no page image is made either, so the page
        // has to be provided with it.
        if (overridden(s.dir, item.name + ".fnt")) {
            return true;
        }
        BakedFont font;
        std::vector<uint8_t> page;
        // A font without faces uses the pixel font baker. The braces below fill the TrueType
        // baker's request by position, so name, faces, size and outline must keep that order.
        const bool baked =
            item.faces.empty()
                ? BitmapFontBaker::bake(item, characters, s.scale, font, error)
                : TrueTypeFontBaker::bake({item.name, item.faces, item.size, item.outline},
                                          characters, s.scale, font, error);
        return baked && PngFile::encode(font.page, page, error) &&
               FileIo::writeBytes(outPath(s.dir, item.name + ".png"), page, error) &&
               FileIo::writeText(outPath(s.dir, item.name + ".fnt"), font.description, error);
    }

    bool makeEmitter(const EmitterSpec& item, std::string& error) const {
        if (overridden(Manifest::kCommonDir, item.name)) {
            return true;
        }
        // The embedded fallback picture is the one of the smallest scale.
        const PictureSpec* texture = manifest.findPicture(item.texture);
        // Relies on the scales being ascending and on there being at least one.
        const ScaleDir& smallest = manifest.scales.front();
        Raster r;
        std::vector<uint8_t> png;
        nlohmann::json dict;
        // The texture pointer is used without a test, which depends on the manifest check that
        // emitters name manifest pictures. The picture is drawn afresh here instead of being read
        // from the output, so this job needs no other job to have finished.
        return picture(*texture, smallest.scale, baseName(texture->name) + ".png", r, error) &&
               PngFile::encode(r, png, error) &&
               EmitterWriter::toDictionary(item, png, dict, error) &&
               FileIo::writeText(outPath(Manifest::kCommonDir, item.name), PlistWriter::toXml(dict),
                                 error);
    }

    bool makeSound(const SoundSpec& item, bool music, std::string& error) const {
        const std::string file = item.name + ".ogg";
        if (overridden(Manifest::kSoundDir, file)) {
            return true;
        }
        // The loop flag reaches the synthesiser for effects only; music is made from its name
        // alone.
        const std::vector<float> samples =
            music ? ToneSynth::music(item.name) : ToneSynth::effect(item.name, item.loop);
        std::vector<uint8_t> bytes;
        // The 1 is the channel count: the samples are mono, one value per frame.
        return OggEncoder::encode(samples, 1, ToneSynth::kSampleRate,
                                  music ? kMusicQuality : kEffectQuality,
                                  static_cast<int>(serialOf(item.name)), bytes, error) &&
               FileIo::writeBytes(outPath(Manifest::kSoundDir, file), bytes, error);
    }

    bool makeList(const ListSpec& item, std::string& error) const {
        if (overridden(Manifest::kCommonDir, item.name)) {
            return true;
        }
        return FileIo::writeText(outPath(Manifest::kCommonDir, item.name),
                                 PlistWriter::toXml(item.contents), error);
    }

    // References, not copies: the options and the manifest must outlive the Builder and its jobs.
    const BuildOptions& options;
    const Manifest& manifest;
    // Atomic because worker threads raise it together, and mutable because they do so from const
    // methods. It counts uses rather than distinct files: a picture with art adds one for each
    // scale it is made at, and one more for each emitter that embeds it.
    mutable std::atomic<size_t> artFiles{0};
};

// Runs the jobs to the end even when one fails, then reports a single failure.
bool runJobs(const std::vector<Job>& jobs, int threads, std::string& error) {
    // One slot per job, sized before the threads start. Each worker writes only the slots of the
    // jobs it took, so no lock is needed; an empty slot means success.
    std::vector<std::string> errors(jobs.size());
    std::atomic<size_t> next{0};
    auto worker = [&]() {
        // The atomic increment hands each index to exactly one worker. A worker stops when its
        // index is past the end.
        for (size_t i = next++; i < jobs.size(); i = next++) {
            std::string e;
            if (!jobs[i].run(e)) {
                errors[i] = jobs[i].what + ": " + (e.empty() ? "failed" : e);
            }
        }
    };
    // No more threads than jobs, and at least one: 8 threads for 3 jobs gives 3, and an empty job
    // list gives 1.
    const int count = std::max(1, std::min<int>(threads, static_cast<int>(jobs.size())));
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works as well: a count of 4 means three pool threads
    // plus this one.
    for (int t = 1; t < count; ++t) {
        pool.emplace_back(worker);
    }
    worker();
    // Joining comes before `errors` is read and before the locals captured by the workers go out
    // of scope.
    for (std::thread& t : pool) {
        t.join();
    }
    // The first failure in job order, so the message does not depend on the scheduling.
    for (const std::string& e : errors) {
        if (!e.empty()) {
            error = e;
            return false;
        }
    }
    return true;
}

// Copies the files below assets/<dir> into the root; returns the number copied.
bool copyWholeFiles(const std::string& from, const std::string& to, size_t& copied,
                    std::string& error) {
    std::error_code ec;
    // A missing source folder is fine and copies nothing, so assets/ need only hold the folders it
    // has files for.
    if (!fs::is_directory(from)) {
        return true;
    }
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file()) {
            files.push_back(it->path());
        }
    }
    if (ec) {
        error = from + ": " + ec.message();
        return false;
    }
    // Directory order is unspecified, so sorting makes the copy order, and with it the first error
    // reported, repeatable.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        // Keeps subfolders: a/b.txt below the source ends up as a/b.txt below the target.
        const fs::path target = fs::path(to) / fs::relative(file, from);
        fs::create_directories(target.parent_path(), ec);
        // Overwriting is essential, since a provided file may replace one that a job has just
        // made.
        fs::copy_file(file, target, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            error = target.string() + ": " + ec.message();
            return false;
        }
        ++copied;
    }
    return true;
}

}  // namespace

bool ResourceBuilder::build(const BuildOptions& options, BuildSummary& summary,
                            std::string& error) {
    summary = BuildSummary{};
    Manifest manifest;
    // The manifest and the localisation file are read before anything is deleted, so a mistake in
    // either leaves the previous root as it was.
    if (!Manifest::read(options.manifestPath, manifest, error)) {
        return false;
    }

    // Characters of every font: its alphabets and whatever the texts of its languages use.
    TextCharacters::ByLanguage textChars;
    if (!manifest.fontTexts.empty() && !manifest.fonts.empty()) {
        const std::string loc =
            options.assetsDir + "/" + Manifest::kCommonDir + "/" + manifest.fontTexts;
        if (!TextCharacters::readLocalisation(loc, textChars, error)) {
            return false;
        }
    }
    // Runs parallel to manifest.fonts: entry i holds the characters of font i, so exactly one set
    // is pushed per font.
    std::vector<std::set<char32_t>> fontChars;
    for (const FontSpec& f : manifest.fonts) {
        std::set<char32_t> chars;
        for (const std::string& a : f.alphabets) {
            const std::set<char32_t> more = BitmapFontBaker::alphabet(a);
            chars.insert(more.begin(), more.end());
        }
        for (const std::string& language : f.languages) {
            const auto it = textChars.find(language);
            // A language without an entry in the texts adds no characters and is not an error.
            if (it != textChars.end()) {
                chars.insert(it->second.begin(), it->second.end());
            }
        }
        // Characters filed under "*" go to each font that names at least one language; a font with
        // alphabets only does without them. If the key is absent, the lookup creates an empty set
        // and nothing is added.
        if (!f.languages.empty()) {
            const std::set<char32_t>& everywhere = textChars["*"];
            chars.insert(everywhere.begin(), everywhere.end());
        }
        fontChars.push_back(std::move(chars));
    }

    // A fresh root: only the resource directories are cleared, nothing else near the path.
    std::vector<std::string> dirs = {Manifest::kCommonDir, Manifest::kSoundDir};
    for (const ScaleDir& s : manifest.scales) {
        dirs.push_back(s.dir);
    }
    for (const std::string& d : dirs) {
        std::error_code ec;
        // Removing the directories also drops files of earlier builds whose resources have left
        // the manifest.
        fs::remove_all(fs::path(options.outDir) / d, ec);
        fs::create_directories(fs::path(options.outDir) / d, ec);
        if (ec) {
            error = options.outDir + "/" + d + ": " + ec.message();
            return false;
        }
    }

    // Declared before the jobs, which hold references to it, and alive until runJobs has joined
    // its threads.
    Builder b(options, manifest);
    std::vector<Job> jobs;
    // The largest jobs first, so that the threads finish together.
    for (size_t k = manifest.scales.size(); k-- > 0;) {
        // A pointer into the manifest, captured by value in the jobs below. It stays good after
        // this iteration ends, which a reference to the loop's own variable would not.
        const ScaleDir* s = &manifest.scales[k];
        for (const SheetSpec& sheet : manifest.sheets) {
            jobs.push_back({s->dir + "/" + sheet.name,
                            [&b, &sheet, s](std::string& e) { return b.makeSheet(sheet, *s, e); }});
        }
        for (size_t i = 0; i < manifest.fonts.size(); ++i) {
            const FontSpec& f = manifest.fonts[i];
            // Refers into fontChars, which must not grow from here on, as that could move the sets
            // the jobs point to.
            const std::set<char32_t>& chars = fontChars[i];
            jobs.push_back({s->dir + "/" + f.name + ".fnt", [&b, &f, &chars, s](std::string& e) {
                                return b.makeFont(f, chars, *s, e);
                            }});
        }
        for (const PictureSpec& p : manifest.pictures) {
            jobs.push_back({s->dir + "/" + p.name,
                            [&b, &p, s](std::string& e) { return b.makePicture(p, *s, e); }});
        }
    }
    for (const SoundSpec& m : manifest.music) {
        jobs.push_back({m.name, [&b, &m](std::string& e) { return b.makeSound(m, true, e); }});
    }
    for (const SoundSpec& fx : manifest.effects) {
        jobs.push_back({fx.name, [&b, &fx](std::string& e) { return b.makeSound(fx, false, e); }});
    }
    for (const EmitterSpec& em : manifest.emitters) {
        jobs.push_back({em.name, [&b, &em](std::string& e) { return b.makeEmitter(em, e); }});
    }
    for (const ListSpec& l : manifest.lists) {
        jobs.push_back({l.name, [&b, &l](std::string& e) { return b.makeList(l, e); }});
    }
    // hardware_concurrency may return 0 when the number is unknown, hence the minimum of 1.
    const int threads = options.threads > 0
                            ? options.threads
                            : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (!runJobs(jobs, threads, error)) {
        return false;
    }

    // Must follow the jobs. It supplies the files they skipped as overridden, and copying earlier
    // would let a job overwrite a provided file, such as the texture of a half-provided sheet.
    // Files that the manifest doesn't list are copied too.
    for (const std::string& d : dirs) {
        if (!copyWholeFiles(options.assetsDir + "/" + d, options.outDir + "/" + d,
                            summary.copiedFiles, error)) {
            return false;
        }
    }

    // These totals count manifest entries, not files written: a sheet made at three scales counts
    // once, and an overridden one counts as well.
    summary.sheets = manifest.sheets.size();
    for (const SheetSpec& s : manifest.sheets) {
        summary.frames += s.frames.size();
    }
    summary.pictures = manifest.pictures.size();
    summary.fonts = manifest.fonts.size();
    summary.emitters = manifest.emitters.size();
    summary.effects = manifest.effects.size();
    summary.music = manifest.music.size();
    summary.lists = manifest.lists.size();
    // The workers have been joined by now, so this is the final count.
    summary.artFiles = b.artFiles;
    return true;
}

}  // namespace restools
