/*
 * Reads an MP4 file through FFmpeg: NextFrame hands out its pictures one at a time as RGBA with a
 * time in seconds, and DecodeAudio returns the whole sound track as float samples at a requested
 * rate. FFmpeg's library functions are called through the table returned by Av(), and Stream::Open
 * checks that it loaded before anything else uses it. Pictures and sound each have their own
 * Stream on the file, so decoding the sound does not move the picture position.
 */
#include "engine/video/VideoDecoder.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
#include <libavcodec/version_major.h>
#include <libavformat/version_major.h>
#include <libavutil/version.h>
#include <libswscale/version_major.h>
}

namespace engine {
namespace {

// FFmpeg, and the hundred and more libraries its codecs pull in, are opened the first time a
// video is: a start that shows no splash (or shows the consent screen first) pays nothing for
// them. Built against these headers, so the library versions are theirs.
#define SD_AV_FUNCTIONS(X) \
    X(avutil, av_strerror) \
    X(avutil, av_frame_free) \
    X(avcodec, av_packet_free) \
    X(avcodec, avcodec_free_context) \
    X(avformat, avformat_close_input) \
    X(avutil, av_log_set_level) \
    X(avformat, av_find_input_format) \
    X(avutil, av_dict_set) \
    X(avformat, avformat_open_input) \
    X(avutil, av_dict_free) \
    X(avformat, avformat_find_stream_info) \
    X(avformat, av_find_best_stream) \
    X(avcodec, avcodec_alloc_context3) \
    X(avcodec, avcodec_parameters_to_context) \
    X(avcodec, avcodec_open2) \
    X(avcodec, av_packet_alloc) \
    X(avutil, av_frame_alloc) \
    X(avcodec, avcodec_receive_frame) \
    X(avformat, av_read_frame) \
    X(avcodec, avcodec_send_packet) \
    X(avcodec, av_packet_unref) \
    X(swscale, sws_freeContext) \
    X(swscale, sws_getCachedContext) \
    X(swscale, sws_scale) \
    X(avutil, av_frame_unref) \
    X(avutil, av_sample_fmt_is_planar)

// One pointer for each entry of SD_AV_FUNCTIONS, named like the function. Adding a function to
// that list is enough to have it declared here, loaded and checked.
struct AvLibrary {
// The type comes from FFmpeg's own header; the leading :: picks the global function, not the
// member of the same name.
#define X(lib, name) decltype(&::name) name = nullptr;
    SD_AV_FUNCTIONS(X)
#undef X
    bool ok = false;
    std::string error;  // why it could not be loaded
};

// A major version of N gives "libavutil.so.N". AV_STRINGIFY expands its argument first, so the
// number ends up in the name, not the macro's name.
#define SD_SONAME(lib, major) "lib" #lib ".so." AV_STRINGIFY(major)

AvLibrary LoadAv() {
    AvLibrary av;
#ifdef __EMSCRIPTEN__
    // The page links FFmpeg in: its functions are simply there.
#define X(lib, name) av.name = &::name;
    SD_AV_FUNCTIONS(X)
#undef X
    av.ok = true;
    return av;
#else
    struct Named { const char* lib; const char* soname; void* handle; };
    Named libs[] = {{"avutil", SD_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR), nullptr},
                    {"swscale", SD_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR), nullptr},
                    {"avcodec", SD_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR), nullptr},
                    {"avformat", SD_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR), nullptr}};
    // avutil comes first and avformat last, so that the FFmpeg libraries each one depends on are
    // already loaded when it is opened.
    for (Named& l : libs) {
        // Kept open for the rest of the run: decoders may be opened again.
        l.handle = dlopen(l.soname, RTLD_NOW | RTLD_LOCAL);
        if (!l.handle) {
            // dlerror reports only the latest failure, so it is read at once. It may return null,
            // which a std::string must not be built from.
            const char* why = dlerror();
            av.error = std::string("cannot be played: FFmpeg's ") + l.soname + " could not be loaded (" + (why ? why : "?") + ")";
            return av;
        }
    }
    auto handleOf = [&](const char* lib) {
        for (const Named& l : libs)
            if (std::string_view(l.lib) == lib) return l.handle;
        // The cast gives this return the same type as the one above, which the lambda's deduced
        // return type requires.
        return static_cast<void*>(nullptr);
    };
// The first missing function ends the loading with ok still false. Some pointers may be set by
// then, so callers go by ok, not by single pointers.
#define X(lib, name)                                                                       \
    av.name = reinterpret_cast<decltype(&::name)>(dlsym(handleOf(#lib), #name));          \
    if (!av.name) {                                                                        \
        av.error = "cannot be played: FFmpeg's lib" #lib " has no " #name " (another version?)"; \
        return av;                                                                         \
    }
    SD_AV_FUNCTIONS(X)
#undef X
    av.ok = true;
    return av;
#endif
}

#undef SD_SONAME
#undef SD_AV_FUNCTIONS

// Loaded once, on first use, from whichever thread opens a video first.
const AvLibrary& Av() {
    // The language runs this initialiser once even when several threads arrive together. A failed
    // load is kept too and is not tried again during the run.
    static const AvLibrary av = LoadAv();
    return av;
}

std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    // Calls through the table, so it may be used only after ok has been checked.
    Av().av_strerror(code, buf, sizeof buf);
    return buf;
}

// One demuxed and opened stream of a file; used for the pictures and, separately, the sound.
struct Stream {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int index = -1;
    // Set once the empty packet that tells the decoder to drain has been sent.
    bool sentEof = false;
    // Set at the end and after an error alike; Receive then returns false without calling the
    // decoder.
    bool finished = false;

    ~Stream() { Close(); }
    // Also cleans up after an Open that stopped halfway. The null tests matter when the library
    // did not load: nothing was allocated then, and the function pointers may themselves be null.
    // The FFmpeg calls null the pointers they free, so closing twice does no harm.
    void Close() {
        if (frame) Av().av_frame_free(&frame);
        if (packet) Av().av_packet_free(&packet);
        if (codec) Av().avcodec_free_context(&codec);
        if (fmt) Av().avformat_close_input(&fmt);
        index = -1;
        sentEof = finished = false;
    }

    // Expects a fresh or closed Stream. On failure, whatever was already allocated stays in the
    // fields for Close or the destructor to free.
    bool Open(const std::string& path, AVMediaType type, std::string* error) {
        if (!Av().ok) {
            if (error) *error = Av().error;
            return false;
        }
        // FFmpeg's own messages may quote the file's bytes; the caller logs the one line.
        static const bool quiet = (Av().av_log_set_level(AV_LOG_QUIET), true);
        (void)quiet;
        // Only MP4 from a local file: left to probing, FFmpeg would also take a playlist or a
        // concat list named .mp4 and open whatever files or addresses it lists.
        const AVInputFormat* mp4 = Av().av_find_input_format("mp4");
        if (!mp4) {
            if (error) *error = "cannot open: this FFmpeg has no MP4 reader";
            return false;
        }
        AVDictionary* options = nullptr;
        Av().av_dict_set(&options, "protocol_whitelist", "file", 0);
        Av().av_dict_set(&options, "format_whitelist", mp4->name, 0);
        int rc = Av().avformat_open_input(&fmt, path.c_str(), mp4, &options);
        // avformat_open_input leaves the options it did not use in the dictionary, so it is freed
        // whether or not the open worked. On failure FFmpeg has already freed fmt and set it to
        // null.
        Av().av_dict_free(&options);
        if (rc < 0) {
            if (error) *error = "cannot be opened as an MP4 file: " + AvError(rc);
            return false;
        }
        if ((rc = Av().avformat_find_stream_info(fmt, nullptr)) < 0) {
            if (error) *error = "cannot read stream info: " + AvError(rc);
            return false;
        }
        const AVCodec* dec = nullptr;
        // The two -1 arguments leave the choice of stream to FFmpeg. A stream may exist without a
        // decoder for it, hence the test of dec as well.
        index = Av().av_find_best_stream(fmt, type, -1, -1, &dec, 0);
        if (index < 0 || !dec) {
            if (error) *error = type == AVMEDIA_TYPE_VIDEO ? "has no video stream" : "has no audio stream";
            return false;
        }
        codec = Av().avcodec_alloc_context3(dec);
        AVStream* st = fmt->streams[index];
        if (!codec || Av().avcodec_parameters_to_context(codec, st->codecpar) < 0) {
            if (error) *error = "cannot set up its decoder";
            return false;
        }
        // Tells the decoder in which unit the packets' timestamps are counted.
        codec->pkt_timebase = st->time_base;
        if ((rc = Av().avcodec_open2(codec, dec, nullptr)) < 0) {
            if (error) *error = std::string("cannot open its ") + dec->name + " decoder: " + AvError(rc);
            return false;
        }
        // One packet and one frame are allocated here and reused for the whole stream.
        packet = Av().av_packet_alloc();
        frame = Av().av_frame_alloc();
        return packet && frame;
    }

    // The next decoded frame into `frame`; false at the end (after draining) or on an error.
    bool Receive(std::string* error) {
        // Asks the decoder for a frame first and feeds it one packet only when it wants more. If
        // it holds one picture back, packet 1 gives nothing, packet 2 gives picture 1, and the
        // last picture comes out after the flush packet. At a normal end the error text stays
        // untouched, which is how DecodeAudio tells an end from a failure.
        while (!finished) {
            int rc = Av().avcodec_receive_frame(codec, frame);
            if (rc == 0) return true;
            if (rc == AVERROR_EOF) {
                finished = true;
                break;
            }
            if (rc != AVERROR(EAGAIN)) {
                if (error) *error = "decode error: " + AvError(rc);
                finished = true;
                return false;
            }
            if (sentEof) {  // EAGAIN after the flush packet: nothing more will come
                finished = true;
                break;
            }
            // Feed packets of our stream; at the end send the flush packet so the decoder's
            // held-back pictures come out too.
            for (;;) {
                rc = Av().av_read_frame(fmt, packet);
                if (rc < 0) {
                    Av().avcodec_send_packet(codec, nullptr);
                    sentEof = true;
                    break;
                }
                if (packet->stream_index != index) {
                    // Each packet read holds a reference to its data, so packets of other streams
                    // have to be released too.
                    Av().av_packet_unref(packet);
                    continue;
                }
                rc = Av().avcodec_send_packet(codec, packet);
                // The decoder keeps its own reference to what it needs, so ours is dropped
                // whatever the send returned.
                Av().av_packet_unref(packet);
                if (rc < 0 && rc != AVERROR(EAGAIN)) {
                    if (error) *error = "decode error: " + AvError(rc);
                    finished = true;
                    return false;
                }
                break;
            }
        }
        return false;
    }
};

}  // namespace

struct VideoDecoder::Impl {
    // Kept because DecodeAudio opens the file again by itself.
    std::string path;
    Stream video;
    SwsContext* sws = nullptr;
    double duration = 0;
    double lastTime = -1;
    double frameStep = 0;
    // Runs before the members are destroyed, so the converter goes first and the stream closes
    // after it.
    ~Impl() {
        if (sws) Av().sws_freeContext(sws);
    }
};

// Defined here, where Impl is complete, since destroying impl_ needs the full type.
VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

// The previous video is closed even if the new one then fails to open. impl_ is set last, so
// IsOpen is true only after a complete open.
bool VideoDecoder::Open(const std::string& path, std::string* error) {
    Close();
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    if (!impl->video.Open(path, AVMEDIA_TYPE_VIDEO, error)) return false;
    AVFormatContext* fmt = impl->video.fmt;
    AVStream* st = fmt->streams[impl->video.index];
    // The container's duration counts in units of AV_TIME_BASE, a millionth of a second: 2500000
    // is 2.5 seconds. The stream's own duration uses its time base instead. If neither is known
    // the duration stays 0.
    if (fmt->duration > 0) impl->duration = double(fmt->duration) / AV_TIME_BASE;
    else if (st->duration > 0) impl->duration = double(st->duration) * av_q2d(st->time_base);
    AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    // Seconds per picture, the inverse of the rate: 30000/1001 gives about 0.0334, and with no
    // known rate it is 0.04.
    impl->frameStep = rate.num > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 25;
    impl_ = std::move(impl);
    return true;
}

void VideoDecoder::Close() { impl_.reset(); }
bool VideoDecoder::IsOpen() const { return bool(impl_); }
int VideoDecoder::Width() const { return impl_ ? impl_->video.codec->width : 0; }
int VideoDecoder::Height() const { return impl_ ? impl_->video.codec->height : 0; }
double VideoDecoder::Duration() const { return impl_ ? impl_->duration : 0; }
double VideoDecoder::FrameStep() const { return impl_ ? impl_->frameStep : 0; }

// Returns false without an error text when no video is open or the end was reached.
bool VideoDecoder::NextFrame(VideoFrame& out, std::string* error) {
    if (!impl_) return false;
    Impl& d = *impl_;
    if (!d.video.Receive(error)) return false;
    AVFrame* f = d.video.frame;
    // Each frame's own size and format: a stream may change them midway.
    d.sws = Av().sws_getCachedContext(d.sws, f->width, f->height, AVPixelFormat(f->format), f->width, f->height, AV_PIX_FMT_RGBA,
                                 SWS_BILINEAR, nullptr, nullptr, nullptr);
    // sws_getCachedContext returns the same converter while size and format stay the same;
    // otherwise it frees the old one and makes another. The result therefore has to replace d.sws,
    // even when it is null.
    if (!d.sws) {
        if (error) *error = "cannot convert its pictures to RGBA";
        return false;
    }
    out.width = f->width;
    out.height = f->height;
    // Widened to size_t before multiplying so that large pictures do not overflow int. A 1920 by
    // 1080 picture takes 8294400 bytes.
    out.rgba.resize(size_t(f->width) * size_t(f->height) * 4);
    uint8_t* dst[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
    // Output rows are packed with no padding, whatever the row length of the decoded frame.
    int dstStride[4] = {f->width * 4, 0, 0, 0};
    Av().sws_scale(d.sws, f->data, f->linesize, 0, f->height, dst, dstStride);
    AVStream* st = d.video.fmt->streams[d.video.index];
    double t = f->best_effort_timestamp != AV_NOPTS_VALUE ? double(f->best_effort_timestamp) * av_q2d(st->time_base)
                                                           : d.lastTime + d.frameStep;
    // Makes times count from the stream's start. With a time base of 1/12800, timestamp 1536 and
    // start 512 give 0.12 - 0.04 = 0.08 seconds. Anything before the start is raised to 0 below.
    if (st->start_time != AV_NOPTS_VALUE) t -= double(st->start_time) * av_q2d(st->time_base);
    out.time = std::max(0.0, t);
    d.lastTime = out.time;
    Av().av_frame_unref(f);
    return true;
}

// Holds the whole track in memory, first at the source rate and then resampled.
bool VideoDecoder::DecodeAudio(int rate, std::vector<float>& samples, int& channels, std::string* error) const {
    samples.clear();
    channels = 0;
    if (!impl_) return false;
    Stream a;
    if (!a.Open(impl_->path, AVMEDIA_TYPE_AUDIO, error)) return false;
    int inChannels = a.codec->ch_layout.nb_channels;
    if (inChannels <= 0) {
        if (error) *error = "its sound track has no channels";
        return false;
    }
    // Mono stays mono, and anything wider comes out as two channels.
    channels = std::min(inChannels, 2);
    int inRate = a.codec->sample_rate;
    std::vector<float> in;  // interleaved at the source rate, `channels` wide
    auto sampleAt = [](const AVFrame* f, int ch, int i, bool planar, int nch) -> float {
        // Planar formats keep one array per channel, indexed by i alone. Interleaved ones share a
        // single array: in stereo, channel 1 of sample 3 is at 3 * 2 + 1 = 7. nch must be the
        // source's channel count, not the reduced one.
        const int idx = planar ? i : i * nch + ch;
        const uint8_t* base = planar ? f->extended_data[ch] : f->extended_data[0];
        // Integer samples are scaled to the range -1 to 1: a 16-bit -32768 becomes -1, and an
        // unsigned 8-bit 128 becomes 0. A format not listed gives silence.
        switch (AVSampleFormat(f->format)) {
            case AV_SAMPLE_FMT_FLT: case AV_SAMPLE_FMT_FLTP: return reinterpret_cast<const float*>(base)[idx];
            case AV_SAMPLE_FMT_DBL: case AV_SAMPLE_FMT_DBLP: return float(reinterpret_cast<const double*>(base)[idx]);
            case AV_SAMPLE_FMT_S16: case AV_SAMPLE_FMT_S16P: return reinterpret_cast<const int16_t*>(base)[idx] / 32768.0f;
            case AV_SAMPLE_FMT_S32: case AV_SAMPLE_FMT_S32P: return float(reinterpret_cast<const int32_t*>(base)[idx] / 2147483648.0);
            case AV_SAMPLE_FMT_U8: case AV_SAMPLE_FMT_U8P: return (base[idx] - 128) / 128.0f;
            default: return 0.0f;
        }
    };
    // A local text, so that a failure is noticed even when the caller passed no error pointer.
    std::string err;
    while (a.Receive(&err)) {
        AVFrame* f = a.frame;
        bool planar = Av().av_sample_fmt_is_planar(AVSampleFormat(f->format));
        for (int i = 0; i < f->nb_samples; ++i) {
            if (channels == 1 || inChannels == 2) {
                for (int c = 0; c < channels; ++c) in.push_back(std::clamp(sampleAt(f, c, i, planar, inChannels), -1.0f, 1.0f));
            } else {
                // More than two channels: first two as left and right.
                in.push_back(sampleAt(f, 0, i, planar, inChannels));
                in.push_back(sampleAt(f, 1, i, planar, inChannels));
            }
        }
        Av().av_frame_unref(f);
    }
    if (!err.empty()) {
        if (error) *error = err;
        return false;
    }
    // Linear resampling is plenty for a splash chime.
    size_t inFrames = in.size() / size_t(channels);
    // Also protects what follows: inFrames - 1 would wrap around at zero, and inRate is a divisor.
    if (inFrames == 0 || inRate <= 0) return false;
    // 1000 frames at 24000 Hz become 2000 at 48000 Hz.
    size_t outFrames = size_t(double(inFrames) * rate / inRate);
    samples.resize(outFrames * size_t(channels));
    for (size_t o = 0; o < outFrames; ++o) {
        // In that example output frame 3 sits at 1.5, halfway between input frames 1 and 2, so k
        // is 0.5. Output frame 1999 sits at 999.5, past the last input frame; both indices are
        // held at 999 and that frame is repeated.
        double pos = double(o) * inRate / rate;
        size_t i0 = std::min(size_t(pos), inFrames - 1);
        size_t i1 = std::min(i0 + 1, inFrames - 1);
        float k = float(pos - double(i0));
        for (int c = 0; c < channels; ++c)
            samples[o * size_t(channels) + size_t(c)] = in[i0 * size_t(channels) + size_t(c)] * (1 - k) + in[i1 * size_t(channels) + size_t(c)] * k;
    }
    return true;
}

}  // namespace engine
