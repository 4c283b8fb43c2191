// The Ogg Vorbis decoder, opened the first time an Ogg clip is read: the game's own sounds are
// WAV files, so a start maps neither libvorbisfile nor the libraries it brings. Without the
// library an Ogg clip is refused as unreadable.
#include <vorbis/vorbisfile.h>

#include "platform/app/ondemand/OnDemandLibrary.h"

namespace {
gpr::OnDemandLibrary& Lib() {
    return gpr::VorbisFileLibrary();
}
}  // namespace

#define GPR_VORBIS(ret, name, params, args, fallback) \
    GPR_ON_DEMAND(Lib, ret, name, params, args, fallback)

GPR_VORBIS(int, ov_open_callbacks,
           (void* datasource, OggVorbis_File* vf, const char* initial, long ibytes,
            ov_callbacks callbacks),
           (datasource, vf, initial, ibytes, callbacks), OV_EREAD)
GPR_VORBIS(vorbis_info*, ov_info, (OggVorbis_File * vf, int link), (vf, link), nullptr)
GPR_VORBIS(long, ov_read,
           (OggVorbis_File * vf, char* buffer, int length, int bigendianp, int word, int sgned,
            int* bitstream),
           (vf, buffer, length, bigendianp, word, sgned, bitstream), OV_EREAD)
GPR_VORBIS(ogg_int64_t, ov_pcm_total, (OggVorbis_File * vf, int i), (vf, i), OV_EINVAL)
GPR_VORBIS(int, ov_clear, (OggVorbis_File * vf), (vf), 0)
