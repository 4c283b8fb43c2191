// The OpenAL functions the audio backend calls, opened on first use. Without the library no
// device opens, and the game carries on silently as it does on a machine without sound.
#include <AL/al.h>
#include <AL/alc.h>

#include "platform/app/ondemand/OnDemandLibrary.h"

namespace {
// Handed to GPR_ON_DEMAND as a name, not as a call: the macro writes the call itself, inside the
// initialiser of each forwarder's static pointer. The library is therefore opened by the first
// OpenAL call made, not while the program starts up.
gpr::OnDemandLibrary& Lib() {
    return gpr::OpenAlLibrary();
}
}  // namespace

#define GPR_AL(ret, name, params, args, fallback) \
    GPR_ON_DEMAND(Lib, ret, name, params, args, fallback)

// Without the library alcOpenDevice and alcCreateContext return null and alcMakeContextCurrent
// returns ALC_FALSE, the values OpenAL itself uses for failure. alGetError returns
// AL_INVALID_OPERATION and not AL_NO_ERROR, so a check made after a call that did nothing still
// sees an error. The void functions that hand back results (alGenBuffers, alGenSources,
// alGetSourcef, alGetSourcei) then write nothing, and the caller's variables keep the values they
// had.
GPR_AL(void, alBufferData,
       (ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei freq),
       (buffer, format, data, size, freq), )
GPR_AL(void, alDeleteBuffers, (ALsizei n, const ALuint* buffers), (n, buffers), )
GPR_AL(void, alDeleteSources, (ALsizei n, const ALuint* sources), (n, sources), )
GPR_AL(void, alGenBuffers, (ALsizei n, ALuint* buffers), (n, buffers), )
GPR_AL(void, alGenSources, (ALsizei n, ALuint* sources), (n, sources), )
GPR_AL(ALenum, alGetError, (void), (), AL_INVALID_OPERATION)
GPR_AL(void, alGetSourcef, (ALuint source, ALenum param, ALfloat* value), (source, param, value), )
GPR_AL(void, alGetSourcei, (ALuint source, ALenum param, ALint* value), (source, param, value), )
GPR_AL(void, alListenerf, (ALenum param, ALfloat value), (param, value), )
GPR_AL(void, alSource3f,
       (ALuint source, ALenum param, ALfloat value1, ALfloat value2, ALfloat value3),
       (source, param, value1, value2, value3), )
GPR_AL(void, alSourcePause, (ALuint source), (source), )
GPR_AL(void, alSourcePlay, (ALuint source), (source), )
GPR_AL(void, alSourceRewind, (ALuint source), (source), )
GPR_AL(void, alSourceStop, (ALuint source), (source), )
GPR_AL(void, alSourcef, (ALuint source, ALenum param, ALfloat value), (source, param, value), )
GPR_AL(void, alSourcei, (ALuint source, ALenum param, ALint value), (source, param, value), )
GPR_AL(ALCboolean, alcCloseDevice, (ALCdevice * device), (device), ALC_FALSE)
GPR_AL(ALCcontext*, alcCreateContext, (ALCdevice * device, const ALCint* attrlist),
       (device, attrlist), nullptr)
GPR_AL(void, alcDestroyContext, (ALCcontext * context), (context), )
GPR_AL(ALCboolean, alcMakeContextCurrent, (ALCcontext * context), (context), ALC_FALSE)
GPR_AL(ALCdevice*, alcOpenDevice, (const ALCchar* devicename), (devicename), nullptr)
