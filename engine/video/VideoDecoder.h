#pragma once
// The FFmpeg bridge: opens a video file and hands out its pictures as RGBA in presentation
// order, and its sound track (if any) as float samples. Only VideoDecoder.cpp includes FFmpeg.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct VideoFrame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width x height x 4, top row first
    double time = 0;            // presentation time in seconds from the start
};

class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // False with a one-line reason when the file is missing, has no video stream or its codec
    // cannot be opened.
    bool Open(const std::string& path, std::string* error);
    void Close();
    bool IsOpen() const;

    int Width() const;
    int Height() const;
    // Seconds; from the container, else from the stream; 0 when neither knows. What the header
    // says: the pictures may end sooner, and only NextFrame knows where.
    double Duration() const;
    // Seconds each picture stays up, from the stream's frame rate (1/25 when it has none).
    double FrameStep() const;

    // The next picture in presentation order into `out` (its buffer is reused). False at the
    // end of the stream, after the decoder has been drained, or on a decode error (`error` set).
    bool NextFrame(VideoFrame& out, std::string* error = nullptr);

    // The whole sound track, decoded and mixed down to at most two channels and resampled to
    // `rate`, interleaved. Empty when the file has none or it cannot be decoded. Reads the file
    // again on its own, so it does not disturb the picture stream.
    bool DecodeAudio(int rate, std::vector<float>& samples, int& channels, std::string* error) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
