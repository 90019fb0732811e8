/*
 * Decodes a JPEG held in memory into BGRA rows that the caller's target supplies. DecodeJpegBgra
 * prepares the error handling and runs Decode, which reads the header, asks the target for memory
 * and writes the rows straight into it. A libjpeg error leaves through OnJpegError, which keeps
 * its text and jumps back into Decode.
 */
#include "webview/JpegFrame.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace webview {

namespace {

// libjpeg's default error handler ends the process: jump back instead.
struct ErrorJump {
    // Must stay the first member: info->err points here, and OnJpegError casts that pointer back
    // to the whole ErrorJump.
    jpeg_error_mgr manager;
    jmp_buf back;
    char text[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info) {
    ErrorJump* jump = reinterpret_cast<ErrorJump*>(info->err);
    (*info->err->format_message)(info, jump->text);
    longjmp(jump->back, 1);
}

// Runs the decoder; no C++ object with a destructor lives between setjmp and longjmp.
bool Decode(jpeg_decompress_struct* info, ErrorJump* jump, const unsigned char* data, size_t size,
            const FrameTarget& target, bool* refused) {
    // Zero on the direct call, 1 when OnJpegError jumps back.
    if (setjmp(jump->back)) return false;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, data, (unsigned long)size);
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return false;
    // Set between these two calls: reading the header fills in a default colour space, and
    // starting the decoder fixes the choice.
    info->out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(info);
    int width = (int)info->output_width, height = (int)info->output_height;
    unsigned char* pixels = target(width, height);
    if (!pixels) {
        *refused = true;
        return false;
    }
    while (info->output_scanline < info->output_height) {
        // With a width of 100, row 3 starts at byte 3 * 100 * 4 = 1200.
        JSAMPROW row = pixels + (size_t)info->output_scanline * (size_t)width * 4;
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    return true;
}

}  // namespace

bool DecodeJpegBgra(const unsigned char* data, size_t size, const FrameTarget& target,
                    std::string* errorText) {
    if (!data || size == 0) {
        *errorText = "empty picture";
        return false;
    }
    jpeg_decompress_struct info;
    ErrorJump jump;
    // Stays empty unless libjpeg reports an error, which selects the fallback text below.
    jump.text[0] = 0;
    info.err = jpeg_std_error(&jump.manager);
    jump.manager.error_exit = OnJpegError;
    jump.manager.output_message = [](j_common_ptr) {};  // warnings of a damaged frame: no stderr
    bool refused = false;
    bool ok = Decode(&info, &jump, data, size, target, &refused);
    jpeg_destroy_decompress(&info);
    if (!ok) *errorText = refused ? "picture refused" : (jump.text[0] ? jump.text : "not a JPEG picture");
    return ok;
}

}  // namespace webview
