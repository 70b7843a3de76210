/*
 * Drives OpenAL. A Device opens either the default output or a loopback device whose mix is pulled
 * with Render, creates its context and records itself in the static current_, which Buffer and
 * Voice check before making any OpenAL object. Buffer uploads a decoded Pcm once. Voice wraps one
 * source that plays either flat (head-relative, panned on a unit circle) or spatially in world
 * coordinates with distance rolloff. StreamVoice feeds a Decoder through kBufferCount rotating
 * buffers: PlayFromStart fills and starts them, and Pump, called repeatedly, refills played
 * buffers and reports how many times playback passed the end of the data.
 */
#include "platform/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

namespace platform::audio {

// The device whose context is current; while it is null, Buffer and Voice make nothing.
Device* Device::current_ = nullptr;

// renderSamples is set only for loopback devices.
struct Device::Handles {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
};

namespace {

constexpr float kPi = 3.14159265f;

// Reading the device's error also clears it.
const char* AlcErrorText(ALCdevice* device)
{
    switch (alcGetError(device)) {
    case ALC_INVALID_DEVICE: return "invalid device";
    case ALC_INVALID_CONTEXT: return "invalid context";
    case ALC_INVALID_ENUM: return "invalid enum";
    case ALC_INVALID_VALUE: return "invalid value";
    case ALC_OUT_OF_MEMORY: return "out of memory";
    default: return "unknown error";
    }
}

// Piecewise linear between the angles at pan -1, 0 and 1.
float PanAngle(float pan, float left, float centre, float right)
{
    // For the left channel in SetFlat: at pan 0 this gives pi/6; at pan -1, pi/6 + (pi/6 - pi/2) x
    // -1 = pi/2; at pan 1, pi/6 + (-pi/2 - pi/6) = -pi/2.
    return pan < 0.0f ? centre + (centre - left) * pan : centre + (right - centre) * pan;
}

}  // namespace

Device::~Device()
{
    if (!handles_) {
        return;
    }
    // The context stops being current before it is destroyed, so current_ never points at a dead
    // device.
    if (current_ == this) {
        alcMakeContextCurrent(nullptr);
        current_ = nullptr;
    }
    if (handles_->context) {
        alcDestroyContext(handles_->context);
    }
    if (handles_->device) {
        alcCloseDevice(handles_->device);
    }
}

bool Device::CreateContext(std::string& error)
{
    // A zero-terminated key/value list: the mixing rate, then, for loopback, the stereo float
    // format that Render hands back.
    std::vector<ALCint> attributes = {ALC_FREQUENCY, frequency_};
    if (loopback_) {
        attributes.insert(attributes.end(),
                          {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT});
    }
    // Plain stereo panning everywhere, whatever the user's configuration asks for, so that
    // what plays is what the scene says.
    if (alcIsExtensionPresent(handles_->device, "ALC_SOFT_HRTF")) {
        attributes.insert(attributes.end(), {ALC_HRTF_SOFT, ALC_FALSE});
    }
    attributes.push_back(0);
    handles_->context = alcCreateContext(handles_->device, attributes.data());
    if (!handles_->context) {
        error = std::string("no audio context: ") + AlcErrorText(handles_->device);
        return false;
    }
    if (!alcMakeContextCurrent(handles_->context)) {
        error = std::string("audio context not made current: ") + AlcErrorText(handles_->device);
        return false;
    }
    // current_ is set only once the context really is current.
    current_ = this;
    // Inverse clamped distance: with reference 1, rolloff 1 and a source 4 away, the gain is 1 /
    // (1 + 1 x (4 - 1)) = 0.25. Distances are held between the reference and maximum.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alListenerf(AL_GAIN, 1.0f);
    stereoAngles_ = alIsExtensionPresent("AL_EXT_STEREO_ANGLES") == AL_TRUE;
    // Discards any error left by setup so that later checks see only their own.
    alGetError();
    return true;
}

std::unique_ptr<Device> Device::OpenDefault(int frequency, std::string& error)
{
    // On any failure below, the partly built device is dropped and its destructor closes whatever
    // was opened.
    std::unique_ptr<Device> device(new Device());
    device->handles_ = std::make_unique<Handles>();
    device->frequency_ = frequency;
    device->handles_->device = alcOpenDevice(nullptr);
    if (!device->handles_->device) {
        error = "no audio output device opens";
        return nullptr;
    }
    if (!device->CreateContext(error)) {
        return nullptr;
    }
    return device;
}

std::unique_ptr<Device> Device::OpenLoopback(int frequency, std::string& error)
{
    // The loopback functions are extension entry points, fetched by name rather than linked.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "the OpenAL library has no loopback device";
        return nullptr;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !render) {
        error = "the OpenAL loopback functions are missing";
        return nullptr;
    }
    std::unique_ptr<Device> device(new Device());
    device->handles_ = std::make_unique<Handles>();
    device->loopback_ = true;
    device->frequency_ = frequency;
    device->handles_->renderSamples = render;
    device->handles_->device = open(nullptr);
    if (!device->handles_->device) {
        error = "no loopback device opens";
        return nullptr;
    }
    // Render writes interleaved stereo floats, so the device must accept that format at this rate.
    if (!supported(device->handles_->device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        error = "the loopback device cannot mix stereo float at this rate";
        return nullptr;
    }
    if (!device->CreateContext(error)) {
        return nullptr;
    }
    return device;
}

// Fills out with `frames` stereo float frames (frames x 2 floats) of the current mix. Returns
// false for a device not opened as loopback or for a non-positive count.
bool Device::Render(float* out, int frames)
{
    if (!loopback_ || !handles_->renderSamples || frames <= 0) {
        return false;
    }
    handles_->renderSamples(handles_->device, out, frames);
    return true;
}

void Device::Suspend() { alcSuspendContext(handles_->context); }

void Device::Resume() { alcProcessContext(handles_->context); }

void Device::SetMasterGain(float gain)
{
    // Only negative gains are clamped; unlike Voice::SetGain, there is no ceiling of 1.
    masterGain_ = std::max(0.0f, gain);
    alListenerf(AL_GAIN, masterGain_);
}

// ---- buffers -----------------------------------------------------------------------------

Buffer::~Buffer()
{
    if (id_) {
        alDeleteBuffers(1, &id_);
    }
}

std::unique_ptr<Buffer> Buffer::Create(const Pcm& pcm)
{
    // Takes only mono or stereo data with a positive rate and some samples, and only while a
    // device context is current.
    if (!Device::Current() || (pcm.channels != 1 && pcm.channels != 2) || pcm.rate <= 0 || pcm.samples.empty()) {
        return nullptr;
    }
    // Clears earlier errors so the check after alGenBuffers sees only its own.
    alGetError();
    std::unique_ptr<Buffer> buffer(new Buffer());
    alGenBuffers(1, &buffer->id_);
    if (alGetError() != AL_NO_ERROR) {
        // No id was made, so the destructor must not delete one.
        buffer->id_ = 0;
        return nullptr;
    }
    alBufferData(buffer->id_, pcm.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.samples.data(),
                 ALsizei(pcm.samples.size() * sizeof(int16_t)), pcm.rate);
    // On failure here, the destructor deletes the generated id.
    if (alGetError() != AL_NO_ERROR) {
        return nullptr;
    }
    buffer->channels_ = pcm.channels;
    buffer->rate_ = pcm.rate;
    return buffer;
}

// ---- voices ------------------------------------------------------------------------------

Voice::Voice()
{
    // Without a device, id_ stays 0 and every method does nothing.
    if (!Device::Current()) {
        return;
    }
    alGetError();
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR) {
        return;
    }
    id_ = id;
    // New voices start flat and centred, as a mono sound.
    SetFlat(1, 0.0f);
}

Voice::~Voice()
{
    if (id_) {
        // OpenAL cannot delete a buffer still attached to a source, so the voice lets go of it
        // before going away.
        alSourceStop(id_);
        alSourcei(id_, AL_BUFFER, 0);
        alDeleteSources(1, &id_);
    }
}

void Voice::SetBuffer(const Buffer* buffer)
{
    if (!id_) {
        return;
    }
    // Stopping first lets the buffer be swapped; a null buffer detaches it and clears any queue.
    alSourceStop(id_);
    alSourcei(id_, AL_BUFFER, buffer ? ALint(buffer->Id()) : 0);
}

void Voice::Play()
{
    if (id_) {
        alSourcePlay(id_);
    }
}

void Voice::Pause()
{
    if (id_) {
        alSourcePause(id_);
    }
}

void Voice::Stop()
{
    if (id_) {
        alSourceStop(id_);
    }
}

void Voice::Rewind()
{
    if (id_) {
        alSourceRewind(id_);
    }
}

bool Voice::IsActive() const
{
    if (!id_) {
        return false;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(id_, AL_SOURCE_STATE, &state);
    // Paused counts as active, unlike in IsPlaying.
    return state == AL_PLAYING || state == AL_PAUSED;
}

bool Voice::IsPlaying() const
{
    if (!id_) {
        return false;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(id_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void Voice::SetLooping(bool looping)
{
    if (id_) {
        alSourcei(id_, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    }
}

void Voice::SetGain(float gain)
{
    if (id_) {
        alSourcef(id_, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
    }
}

void Voice::SetPitch(float pitch)
{
    if (id_) {
        // The mixer refuses a pitch of 0; the slowest it takes stands in.
        alSourcef(id_, AL_PITCH, std::max(pitch, 0.001f));
    }
}

void Voice::SetFlat(int channels, float pan)
{
    if (!id_) {
        return;
    }
    pan = std::clamp(pan, -1.0f, 1.0f);
    // Relative to the listener with no rolloff, so neither the listener's place nor the voice's
    // distance changes its loudness.
    alSourcei(id_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(id_, AL_ROLLOFF_FACTOR, 0.0f);
    // A mono voice on the unit circle in front of the listener, so that panning keeps its
    // distance (and loudness) the same.
    alSource3f(id_, AL_POSITION, pan, 0.0f, -std::sqrt(1.0f - pan * pan));
    alSource3f(id_, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    // Stereo buffers are not placed by position. With the angles extension, their two channels are
    // aimed instead: 30 degrees either side at pan 0, and both to the same side at pan -1 or 1.
    if (channels == 2 && Device::Current() && Device::Current()->HasStereoAngles()) {
        // Angles count counter-clockwise from straight ahead: positive is left.
        const ALfloat angles[2] = {PanAngle(pan, kPi / 2.0f, kPi / 6.0f, -kPi / 2.0f),
                                   PanAngle(pan, kPi / 2.0f, -kPi / 6.0f, -kPi / 2.0f)};
        alSourcefv(id_, AL_STEREO_ANGLES, angles);
    }
    // Discards any error these calls raised so that later checks start clean.
    alGetError();
}

void Voice::SetSpatial()
{
    if (!id_) {
        return;
    }
    // World coordinates with the device's inverse clamped rolloff. The position stays where
    // SetFlat left it until SetPosition sets it.
    alSourcei(id_, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcef(id_, AL_ROLLOFF_FACTOR, 1.0f);
}

void Voice::SetPosition(float x, float y, float z)
{
    if (id_) {
        // z is negated, so a positive z from the caller lies in front of a listener facing
        // OpenAL's default -z.
        alSource3f(id_, AL_POSITION, x, y, -z);
    }
}

void Voice::SetVelocity(float x, float y, float z)
{
    if (id_) {
        alSource3f(id_, AL_VELOCITY, x, y, -z);
    }
}

void Voice::SetDistances(float reference, float maximum)
{
    if (!id_) {
        return;
    }
    // Negative distances are raised to 0; any error OpenAL raises for these values is discarded
    // below.
    alSourcef(id_, AL_REFERENCE_DISTANCE, std::max(reference, 0.0f));
    alSourcef(id_, AL_MAX_DISTANCE, std::max(maximum, 0.0f));
    alGetError();
}

void Voice::SetCone(float innerDegrees, float outerDegrees, float outsideGain)
{
    if (!id_) {
        return;
    }
    alSourcef(id_, AL_CONE_INNER_ANGLE, std::clamp(innerDegrees, 0.0f, 360.0f));
    alSourcef(id_, AL_CONE_OUTER_ANGLE, std::clamp(outerDegrees, 0.0f, 360.0f));
    alSourcef(id_, AL_CONE_OUTER_GAIN, std::clamp(outsideGain, 0.0f, 1.0f));
}

void Voice::Queue(uint32_t bufferId)
{
    if (id_) {
        ALuint buffer = bufferId;
        alSourceQueueBuffers(id_, 1, &buffer);
    }
}

int Voice::ProcessedCount() const
{
    ALint count = 0;
    if (id_) {
        // Processed buffers are those the source has finished playing, which can be unqueued.
        alGetSourcei(id_, AL_BUFFERS_PROCESSED, &count);
    }
    return count;
}

uint32_t Voice::UnqueueOne()
{
    ALuint buffer = 0;
    if (id_) {
        alSourceUnqueueBuffers(id_, 1, &buffer);
        // On failure, 0 tells the caller that no buffer came back.
        if (alGetError() != AL_NO_ERROR) {
            buffer = 0;
        }
    }
    return buffer;
}

int Voice::QueuedCount() const
{
    ALint count = 0;
    if (id_) {
        alGetSourcei(id_, AL_BUFFERS_QUEUED, &count);
    }
    return count;
}

// ---- streams -----------------------------------------------------------------------------

StreamVoice::StreamVoice(std::unique_ptr<Decoder> decoder) : decoder_(std::move(decoder))
{
    // If either is missing, or the buffers cannot be made, buffers_ stays all zero and Valid is
    // false.
    if (!voice_.Valid() || !decoder_) {
        return;
    }
    alGetError();
    ALuint ids[kBufferCount] = {};
    alGenBuffers(kBufferCount, ids);
    if (alGetError() != AL_NO_ERROR) {
        return;
    }
    for (int i = 0; i < kBufferCount; ++i) {
        buffers_[i] = ids[i];
    }
    // Room for one buffer's worth of decoded frames.
    scratch_.resize(size_t(kBufferFrames) * size_t(decoder_->Channels()));
}

StreamVoice::~StreamVoice()
{
    // Buffers are detached from the source before being deleted, while voice_ still exists.
    voice_.Stop();
    voice_.SetBuffer(nullptr);
    // buffers_ are all set together, so the first shows whether they exist.
    if (buffers_[0]) {
        ALuint ids[kBufferCount];
        for (int i = 0; i < kBufferCount; ++i) {
            ids[i] = buffers_[i];
        }
        alDeleteBuffers(kBufferCount, ids);
    }
}

bool StreamVoice::Valid() const { return voice_.Valid() && decoder_ && buffers_[0] != 0; }

void StreamVoice::Drain()
{
    voice_.Stop();
    // A stopped source has played every queued buffer; detaching clears the queue.
    voice_.SetBuffer(nullptr);
    passEnds_.clear();
}

// Decodes up to kBufferFrames frames into bufferId, rewinding and continuing when looping, then
// queues it with the count of data ends inside it. Returns false once nothing more will come. For
// a non-looping sound 1.5 buffers long, the first call fills a whole buffer and returns true; the
// second queues half a buffer with one end and returns false.
bool StreamVoice::FillOne(uint32_t bufferId)
{
    const int channels = decoder_->Channels();
    int64_t filled = 0;
    int ends = 0;
    bool more = true;
    while (filled < kBufferFrames) {
        const int64_t got = decoder_->Read(scratch_.data() + filled * channels, kBufferFrames - filled);
        filled += got;
        if (filled == kBufferFrames) {
            break;
        }
        // The data ran out inside this buffer.
        ++ends;
        // Stops when not looping, when rewinding fails, or when a rewound source again gives
        // nothing, which would otherwise loop without end on empty data.
        if (!looping_ || !decoder_->Rewind() || (got == 0 && ends > 1)) {
            more = false;
            break;
        }
    }
    if (filled == 0) {
        // The end fell exactly on the previous buffer's end: that buffer carries it.
        if (!passEnds_.empty()) {
            passEnds_.back() += ends;
        } else {
            pendingEnds_ += ends;
        }
        return false;
    }
    alBufferData(bufferId, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, scratch_.data(),
                 ALsizei(filled * channels * int64_t(sizeof(int16_t))), decoder_->Rate());
    voice_.Queue(bufferId);
    // passEnds_ keeps step with the queue: one entry per queued buffer, in queue order.
    passEnds_.push_back(ends);
    return more;
}

void StreamVoice::PlayFromStart()
{
    if (!Valid()) {
        return;
    }
    Drain();
    // Ends counted before the restart belong to the old pass.
    pendingEnds_ = 0;
    // A source that cannot rewind counts as finished at once.
    finished_ = !decoder_->Rewind();
    for (int i = 0; i < kBufferCount && !finished_; ++i) {
        finished_ = !FillOne(buffers_[i]);
    }
    playing_ = voice_.QueuedCount() > 0;
    if (playing_) {
        voice_.Play();
    }
}

void StreamVoice::Stop()
{
    if (!Valid()) {
        return;
    }
    Drain();
    pendingEnds_ = 0;
    finished_ = true;
    playing_ = false;
}

bool StreamVoice::IsActive() const { return playing_ || voice_.IsActive(); }

// Returns how many data ends have played since the last call. Each end is counted once the buffer
// holding it has played and been unqueued; ends with no buffer to hold them are counted at once
// through pendingEnds_.
int StreamVoice::Pump()
{
    if (!Valid() || !playing_) {
        return 0;
    }
    int ends = pendingEnds_;
    pendingEnds_ = 0;
    // Each played buffer is unqueued and its ends counted; unless the data is finished, it is
    // refilled and requeued right away.
    for (int processed = voice_.ProcessedCount(); processed > 0; --processed) {
        const uint32_t id = voice_.UnqueueOne();
        if (!id) {
            break;
        }
        if (!passEnds_.empty()) {
            ends += passEnds_.front();
            passEnds_.pop_front();
        }
        if (!finished_) {
            finished_ = !FillOne(id);
        }
    }
    // FillOne inside the loop may have put ends into pendingEnds_ when no buffer was left queued
    // to carry them.
    ends += pendingEnds_;
    pendingEnds_ = 0;
    if (!voice_.IsPlaying()) {
        if (voice_.QueuedCount() > 0) {
            // Ran dry before it was topped up: carry on from where the data is.
            voice_.Play();
        } else {
            // With the source stopped and nothing queued, every buffer has played.
            playing_ = false;
        }
    }
    return ends;
}

}  // namespace platform::audio
