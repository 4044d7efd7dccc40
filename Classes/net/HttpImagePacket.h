#pragma once

#include <string>

// One avatar download slot. Screens poll `status`:
//   0 requested,
//   1 the transfer failed,
//   2 the answer is not a picture (PNG or JPEG), or it could not be written
//     to its file; no file is kept,
//   3 the picture is in the file at `path`.
// A saved picture's path has every ".png" replaced by ".bin".
class HttpImagePacket {
public:
    HttpImagePacket() = default;
    virtual ~HttpImagePacket();
    HttpImagePacket(const HttpImagePacket&) = default;
    HttpImagePacket& operator=(const HttpImagePacket&) = default;

    int status = 0;
    std::string path;
};
