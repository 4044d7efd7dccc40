// Assembles the packaged assets in the build tree: copies every file of the
// source asset folder, and draws the placeholder pictures and sprite sheets
// that the picture manifest ("pictures.txt") lists.
//
// Manifest lines ('#' starts a comment):
//   PATH WIDTHxHEIGHT                 a picture
//   sheet PATH.plist WIDTHxHEIGHT     a sprite sheet: PATH.png and its plist,
//     frame NAME X Y WIDTH HEIGHT     followed by its frames (pixels, top-left)
// A placeholder is a flat colour, picked from the name, with a darker border,
// so every picture has its real size and can be told apart on screen.

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void put32(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

void chunk(std::string& png, const char* type, const std::string& data) {
    put32(png, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    put32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                           static_cast<uInt>(body.size()))));
}

uint32_t hashName(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) {
        h = (h ^ c) * 16777619u;
    }
    return h;
}

bool writePng(const fs::path& path, unsigned w, unsigned h, const std::string& name) {
    uint32_t hash = hashName(name);
    unsigned char r = 64 + (hash & 0x7F), g = 64 + ((hash >> 8) & 0x7F),
                  b = 64 + ((hash >> 16) & 0x7F);
    std::string raw;
    raw.reserve((w * 4 + 1) * h);
    for (unsigned y = 0; y < h; ++y) {
        raw.push_back(0);  // no filter
        for (unsigned x = 0; x < w; ++x) {
            bool border = x == 0 || y == 0 || x + 1 == w || y + 1 == h;
            raw.push_back(static_cast<char>(border ? r / 2 : r));
            raw.push_back(static_cast<char>(border ? g / 2 : g));
            raw.push_back(static_cast<char>(border ? b / 2 : b));
            raw.push_back(static_cast<char>(255));
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  6) != Z_OK) {
        return false;
    }
    packed.resize(packedSize);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put32(ihdr, w);
    put32(ihdr, h);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << png;
    return static_cast<bool>(out);
}

struct Frame {
    std::string name;
    int x, y, w, h;
};

bool writeSheetPlist(const fs::path& path, const std::string& textureName, unsigned w, unsigned h,
                     const std::vector<Frame>& frames) {
    std::ostringstream s;
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
      << "\t<key>frames</key>\n\t<dict>\n";
    for (const Frame& f : frames) {
        s << "\t\t<key>" << f.name << "</key>\n\t\t<dict>\n"
          << "\t\t\t<key>frame</key><string>{{" << f.x << "," << f.y << "},{" << f.w << "," << f.h
          << "}}</string>\n"
          << "\t\t\t<key>offset</key><string>{0,0}</string>\n"
          << "\t\t\t<key>rotated</key><false/>\n"
          << "\t\t\t<key>sourceSize</key><string>{" << f.w << "," << f.h << "}</string>\n"
          << "\t\t</dict>\n";
    }
    s << "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n"
      << "\t\t<key>format</key><integer>2</integer>\n"
      << "\t\t<key>size</key><string>{" << w << "," << h << "}</string>\n"
      << "\t\t<key>textureFileName</key><string>" << textureName << "</string>\n"
      << "\t</dict>\n</dict>\n</plist>\n";
    fs::create_directories(path.parent_path());
    std::ofstream out(path);
    out << s.str();
    return static_cast<bool>(out);
}

bool parseSize(const std::string& text, unsigned& w, unsigned& h) {
    return std::sscanf(text.c_str(), "%ux%u", &w, &h) == 2 && w > 0 && h > 0 && w <= 4096 &&
           h <= 4096;
}

int fail(const std::string& message) {
    std::cerr << "assetgen: " << message << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path source, out;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--source") {
            source = argv[i + 1];
        } else if (flag == "--out") {
            out = argv[i + 1];
        }
    }
    if (source.empty() || out.empty()) {
        return fail("usage: assetgen --source DIR --out DIR");
    }

    std::error_code ec;
    fs::create_directories(out, ec);
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        if (!entry.is_regular_file() || entry.path().filename() == "pictures.txt") {
            continue;
        }
        fs::path target = out / fs::relative(entry.path(), source);
        fs::create_directories(target.parent_path());
        fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            return fail("cannot copy " + entry.path().string() + ": " + ec.message());
        }
    }

    std::ifstream manifest(source / "pictures.txt");
    if (!manifest) {
        return 0;  // no pictures listed
    }
    std::string line;
    int lineNo = 0;
    std::string sheetPath;
    unsigned sheetW = 0, sheetH = 0;
    std::vector<Frame> frames;
    auto flushSheet = [&]() -> bool {
        if (sheetPath.empty()) {
            return true;
        }
        fs::path plist = out / sheetPath;
        fs::path png = plist;
        png.replace_extension(".png");
        bool ok = writePng(png, sheetW, sheetH, sheetPath) &&
                  writeSheetPlist(plist, png.filename().string(), sheetW, sheetH, frames);
        sheetPath.clear();
        frames.clear();
        return ok;
    };
    while (std::getline(manifest, line)) {
        ++lineNo;
        auto hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) {
            continue;
        }
        std::string where = "pictures.txt:" + std::to_string(lineNo);
        if (first == "frame") {
            Frame f;
            if (sheetPath.empty() || !(words >> f.name >> f.x >> f.y >> f.w >> f.h)) {
                return fail(where + ": a frame needs a sheet and NAME X Y W H");
            }
            frames.push_back(f);
            continue;
        }
        if (!flushSheet()) {
            return fail(where + ": cannot write the sheet before this line");
        }
        std::string path = first, size;
        if (first == "sheet" && !(words >> path)) {
            return fail(where + ": a sheet needs a path");
        }
        unsigned w = 0, h = 0;
        if (!(words >> size) || !parseSize(size, w, h)) {
            return fail(where + ": expected WIDTHxHEIGHT");
        }
        if (first == "sheet") {
            sheetPath = path;
            sheetW = w;
            sheetH = h;
        } else if (!writePng(out / path, w, h, path)) {
            return fail(where + ": cannot write " + path);
        }
    }
    if (!flushSheet()) {
        return fail("cannot write the last sheet");
    }
    return 0;
}
