/*
 * Encodes one picture as PNG or JPEG in memory and then writes it to disk. swscale converts the
 * BGR0 pixels to the encoder's format and size in one step, or the frame is filled with black when
 * there is no picture. Each failure sets the error text and returns false, and the small owner
 * structs free their FFmpeg objects on every return.
 */
#include "media/ImageWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace media {

namespace {

bool EndsWithNoCase(const std::string& text, const char* tail) {
    size_t n = strlen(tail);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, tail) == 0;
}

// Each frees its object once: no copies.
struct CodecContext {
    AVCodecContext* p = nullptr;
    CodecContext() = default;
    CodecContext(const CodecContext&) = delete;
    CodecContext& operator=(const CodecContext&) = delete;
    ~CodecContext() { avcodec_free_context(&p); }
};
struct Frame {
    AVFrame* p = av_frame_alloc();
    Frame() = default;
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    ~Frame() { av_frame_free(&p); }
};
struct Packet {
    AVPacket* p = av_packet_alloc();
    Packet() = default;
    Packet(const Packet&) = delete;
    Packet& operator=(const Packet&) = delete;
    ~Packet() { av_packet_free(&p); }
};

}  // namespace

bool WriteImageFile(const std::string& unixPath, const FramePixels& picture, int width, int height,
                    std::string* error) {
    bool png = EndsWithNoCase(unixPath, ".png");
    AVPixelFormat format = png ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_YUVJ420P;
    const AVCodec* codec = avcodec_find_encoder(png ? AV_CODEC_ID_PNG : AV_CODEC_ID_MJPEG);
    CodecContext ctx;
    Frame frame;
    Packet packet;
    // The order matters: the context is allocated only for a found encoder and a positive size.
    if (!codec || width <= 0 || height <= 0 || !(ctx.p = avcodec_alloc_context3(codec)) || !frame.p || !packet.p) {
        *error = "image encoder unavailable";
        return false;
    }
    // Rounded down to even because 4:2:0 chroma has half the lines and columns. PNG gets the same
    // rounding: 641 x 481 becomes 640 x 480.
    ctx.p->width = width & ~1;
    ctx.p->height = height & ~1;
    ctx.p->pix_fmt = format;
    ctx.p->time_base = {1, 25};
    ctx.p->color_range = AVCOL_RANGE_JPEG;
    if (!png) {
        ctx.p->flags |= AV_CODEC_FLAG_QSCALE;
        // A fixed quantiser of 3, in FFmpeg's lambda units; a lower one means better quality and a
        // larger file.
        ctx.p->global_quality = FF_QP2LAMBDA * 3;
    }
    if (avcodec_open2(ctx.p, codec, nullptr) < 0) {
        *error = "avcodec_open2 failed";
        return false;
    }
    frame.p->width = ctx.p->width;
    frame.p->height = ctx.p->height;
    frame.p->format = format;
    if (av_frame_get_buffer(frame.p, 0) < 0) {
        *error = "av_frame_get_buffer failed";
        return false;
    }
    if (picture.width > 0 && picture.height > 0) {
        SwsContext* sws = sws_getContext(picture.width, picture.height, AV_PIX_FMT_BGR0, ctx.p->width,
                                         ctx.p->height, format, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws) {
            *error = "sws_getContext failed";
            return false;
        }
        const uint8_t* src[1] = {picture.bits.data()};
        // Four bytes per pixel and no padding between lines, so bits must hold width * 4 * height
        // bytes.
        int srcStride[1] = {picture.width * 4};
        sws_scale(sws, src, srcStride, 0, picture.height, frame.p->data, frame.p->linesize);
        sws_freeContext(sws);
    } else {
        // No picture yet: black.
        ptrdiff_t linesizes[4] = {frame.p->linesize[0], frame.p->linesize[1], frame.p->linesize[2], 0};
        av_image_fill_black(frame.p->data, linesizes, format, AVCOL_RANGE_JPEG, frame.p->width, frame.p->height);
    }
    // The null frame tells the encoder that no more follow, so it gives out a packet it might hold
    // back.
    if (avcodec_send_frame(ctx.p, frame.p) < 0 || avcodec_send_frame(ctx.p, nullptr) < 0 ||
        avcodec_receive_packet(ctx.p, packet.p) < 0) {
        *error = "image encoding failed";
        return false;
    }
    // Opened only after encoding worked, so that a failed encode does not truncate an existing
    // file.
    FILE* file = fopen(unixPath.c_str(), "wb");
    if (!file) {
        *error = std::string("cannot create the picture file (") + strerror(errno) + ")";
        return false;
    }
    bool ok = fwrite(packet.p->data, 1, size_t(packet.p->size), file) == size_t(packet.p->size);
    // fclose writes out what is still buffered, so its failure counts too. It stands first so that
    // the file is closed even after a short write.
    ok = fclose(file) == 0 && ok;
    if (!ok)
        *error = std::string("cannot write the picture file (") + strerror(errno) + ")";
    return ok;
}

}  // namespace media
