// Makes one GIF with the client's GIF maker: bench_gif.exe OUT.gif PICTURE... (Unix paths).
// Prints "frames N skipped M"; exit code 0 when the GIF was written.
#include <cstdio>
#include <vector>

#include "platform/Path.h"
#include "video/GifMaker.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_gif.exe OUT.gif PICTURE...\n");
        return 2;
    }
    std::vector<CString> pictures;
    for (int i = 2; i < argc; ++i) pictures.push_back(platform::DosPath(argv[i]));
    video::GifMakeResult result = video::MakeGif(pictures, platform::DosPath(argv[1]));
    std::printf("frames %d skipped %d\n", result.frames, int(result.skipped.size()));
    return result.ok ? 0 : 1;
}
