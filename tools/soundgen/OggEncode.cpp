/*
 * Turns interleaved 16-bit samples into a complete Ogg Vorbis stream held in memory. Samples pass
 * through libvorbis analysis as blocks, come out as packets, and libogg gathers those into pages
 * that are appended to one byte vector. The three header packets must go in before any audio, and
 * the end of input has to be signalled so the encoder releases what it still holds.
 */
#include "tools/soundgen/OggEncode.h"

#include <vorbis/vorbisenc.h>

#include <string>

namespace gpr::soundgen {

namespace {

// Copies the page at once, because its pointers refer to storage inside the stream that later
// libogg calls reuse.
void Append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

Result<std::vector<uint8_t>> EncodeOgg(const std::vector<int16_t>& samples, int channels, int rate,
                                       float quality) {
    using R = Result<std::vector<uint8_t>>;
    // Any count other than 2 is encoded as mono.
    const int ch = channels == 2 ? 2 : 1;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, ch, rate, quality) != 0) {
        vorbis_info_clear(&info);
        return R::Fail("the Vorbis encoder refuses " + std::to_string(ch) + " channels at " +
                       std::to_string(rate) + " Hz, quality " + std::to_string(quality));
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "gpr_soundgen");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial number, so the same sound always gives the same bytes.
    ogg_stream_init(&stream, 0x47505231);

    std::vector<uint8_t> out;
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces the headers out even on part-filled pages, since Vorbis requires audio to
    // begin on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0)
        Append(out, page);

    const size_t frames = samples.size() / static_cast<size_t>(ch);
    const size_t chunk = 4096;
    bool done = false;
    // With 10000 frames, n runs 4096, 4096, 1808, then 0; that last pass only signals the end and
    // drains the encoder. Empty input goes straight to it.
    for (size_t at = 0; !done;) {
        const size_t n = std::min(chunk, frames - at);
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);  // end of stream
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            // Splits the interleaved frames into one float array per channel, mapping -32768 to
            // -1.0 and 32767 to just under 1.0.
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < ch; ++c)
                    buffer[c][i] = samples[(at + i) * static_cast<size_t>(ch) + c] / 32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            at += n;
        }
        // One chunk may yield no block or several, so drain until none is ready.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    Append(out, page);
                    if (ogg_page_eos(&page) != 0)
                        done = true;
                }
            }
        }
        if (n == 0)
            done = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        Append(out, page);
    // The info goes last because the dsp state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace gpr::soundgen
