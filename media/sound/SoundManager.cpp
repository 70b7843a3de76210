/*
 * Implements CSoundManager over the platform audio layer. Samples are decoded whole into a Buffer
 * played by one Voice each, and streams wrap a decoder in a StreamVoice. Every load ends in
 * AppendSample or AppendStream, which append a record even on failure and return its index. Later
 * calls find the record by that index and do nothing unless it is loaded. Attribute changes are
 * stored on the record, then pushed to the voice by ApplySample or ApplyStream, which combine them
 * with the effects or music volume. Until Init succeeds, and after Shutdown, loads return -1 and
 * the other calls have no effect.
 */
#include "media/sound/SoundManager.h"

#include <algorithm>
#include <cstring>

#include "app/CLog.h"
#include "platform/Paths.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioDevice.h"

// Destroyed at static teardown, when its destructor runs Shutdown.
CSoundManager g_SoundManager;

namespace {

using platform::audio::Channels;
using platform::audio::Decoder;

// Copies at most 127 bytes and always terminates, so longer names are cut and a null text gives an
// empty name.
void CopyName(char (&field)[128], const char* text)
{
    std::strncpy(field, text ? text : "", sizeof(field) - 1);
    field[sizeof(field) - 1] = '\0';
}

// 3D samples are decoded to mono; everything else keeps the stored channel layout.
Channels ChannelsFor(uint32_t flags) { return flags & CSoundManager::kFlag3D ? Channels::kMono : Channels::kAsStored; }

// Clamps to 0..100, then scales to a gain: 150 gives 1.0, -5 gives 0 and 40 gives 0.4.
float Percent(int value) { return float(std::clamp(value, 0, 100)) * 0.01f; }

}  // namespace

// Defined here, not in the header, because the unique_ptr members point at types that are only
// forward-declared there and must be complete wherever they are destroyed.
CSoundManager::SampleRecord::SampleRecord() = default;
CSoundManager::SampleRecord::~SampleRecord()
{
    // The playback goes before the data it plays.
    channel.reset();
    sample.reset();
}
CSoundManager::SampleRecord::SampleRecord(SampleRecord&&) noexcept = default;
CSoundManager::SampleRecord& CSoundManager::SampleRecord::operator=(SampleRecord&&) noexcept = default;

CSoundManager::StreamRecord::StreamRecord() = default;
CSoundManager::StreamRecord::~StreamRecord() { stream.reset(); }
CSoundManager::StreamRecord::StreamRecord(StreamRecord&&) noexcept = default;
CSoundManager::StreamRecord& CSoundManager::StreamRecord::operator=(StreamRecord&&) noexcept = default;

CSoundManager::CSoundManager() = default;

CSoundManager::~CSoundManager() { Shutdown(); }

// ---- life --------------------------------------------------------------------------------

void CSoundManager::SetDeviceFactory(std::function<std::unique_ptr<platform::audio::Device>()> factory)
{
    deviceFactory_ = std::move(factory);
}

bool CSoundManager::Init(void*)
{
    // A second call while enabled returns true without reopening. A factory, when set, replaces
    // the system device, and a null result from it is logged only by the generic line below.
    if (enabled) {
        return true;
    }
    if (deviceFactory_) {
        device_ = deviceFactory_();
    } else {
        std::string error;
        device_ = platform::audio::Device::OpenDefault(kMixFrequency, error);
        if (!device_) {
            g_Log.Write("Sound disabled: %s", error.c_str());
        }
    }
    if (!device_) {
        g_Log.Write("Sound system init failed; the scene plays without sound");
        return false;
    }
    enabled = true;
    device_->Resume();
    // Our mix starts at full gain: that is the "output volume found" here.
    systemVolume = uint32_t(device_->MasterGain() * 100.0f + 0.5f);
    // The stored volume becomes relative to the device gain. A gain of 0.8 gives systemVolume 80
    // (80.5 truncated), and a volume of 100 becomes 80.
    volume = int32_t(float(volume) * float(systemVolume) * 0.01f);
    device_->SetMasterGain(Percent(volume));
    g_Log.Write("Sound system init complete");
    return true;
}

void CSoundManager::Shutdown()
{
    // Restores the device gain to systemVolume and releases each voice before its buffer. Records
    // and their names stay, so handles still index them but find them unloaded.
    if (enabled && device_) {
        device_->SetMasterGain(Percent(int(systemVolume)));
        volume = int32_t(systemVolume);
        for (SampleRecord& record : samples) {
            record.channel.reset();
            record.sample.reset();
            record.loaded = false;
        }
        for (StreamRecord& record : streams) {
            record.stream.reset();
            record.loaded = false;
            record.syncs.clear();
        }
        device_->Suspend();
    }
    // Reset even when not enabled, so calling Shutdown twice does no harm.
    device_.reset();
    enabled = false;
}

void CSoundManager::Update()
{
    if (!enabled) {
        return;
    }
    struct Pending {
        int handle;
        StreamRecord::Sync sync;
    };
    std::vector<Pending> pending;
    for (size_t i = 0; i < streams.size(); ++i) {
        StreamRecord& record = streams[i];
        if (!record.stream) {
            continue;
        }
        // Each end that Pump returns delivers every registered sync once: 2 ends and 3 syncs queue
        // 6 calls.
        const int ends = record.stream->Pump();
        for (int e = 0; e < ends; ++e) {
            for (const StreamRecord::Sync& sync : record.syncs) {
                // Syncs are copied into the queue, so one removed by an earlier callback in the
                // same batch is still called this frame.
                pending.push_back({int(i), sync});
            }
        }
    }
    // Called after the pass over the list: a callback may start, stop or load sounds.
    for (const Pending& p : pending) {
        // Loading a stream here can grow the streams vector, which is why no record reference is
        // held across these calls.
        p.sync.callback(p.handle, p.sync.user);
    }
}

// ---- volumes -----------------------------------------------------------------------------

void CSoundManager::SetVolume(int percent)
{
    if (!enabled) {
        return;
    }
    // The percent is relative to systemVolume and is clamped only when it becomes a gain. With
    // systemVolume 80, percent 50 stores 40 (gain 0.4); percent 200 stores 160 but plays at gain
    // 1.0.
    volume = int32_t(float(systemVolume) * float(percent) * 0.01f);
    device_->SetMasterGain(Percent(volume));
}

void CSoundManager::SetMusicVolume(int value)
{
    if (!enabled) {
        return;
    }
    // Stored clamped, then pushed to every stream; ApplyStream skips unloaded records.
    musicVolume = uint16_t(std::clamp(value, 0, 100));
    for (StreamRecord& record : streams) {
        ApplyStream(record);
    }
}

void CSoundManager::SetEffectsVolume(int value)
{
    if (!enabled) {
        return;
    }
    // Reapplied to every sample, so playbacks already running change too.
    effectsVolume = uint16_t(std::clamp(value, 0, 100));
    for (SampleRecord& record : samples) {
        ApplySample(record);
    }
}

// ---- records -----------------------------------------------------------------------------

CSoundManager::SampleRecord* CSoundManager::Sample(int handle)
{
    // Negative or past-the-end handles give null. A freed record is still returned, so callers
    // also test loaded.
    return handle >= 0 && size_t(handle) < samples.size() ? &samples[size_t(handle)] : nullptr;
}

const CSoundManager::SampleRecord* CSoundManager::Sample(int handle) const
{
    return handle >= 0 && size_t(handle) < samples.size() ? &samples[size_t(handle)] : nullptr;
}

CSoundManager::StreamRecord* CSoundManager::Stream(int handle)
{
    return handle >= 0 && size_t(handle) < streams.size() ? &streams[size_t(handle)] : nullptr;
}

const CSoundManager::StreamRecord* CSoundManager::Stream(int handle) const
{
    return handle >= 0 && size_t(handle) < streams.size() ? &streams[size_t(handle)] : nullptr;
}

const char* CSoundManager::SampleName(int index) const
{
    const SampleRecord* record = Sample(index);
    // A freed or failed record keeps its name, so it still appears in the list.
    return record ? record->name : "";
}

const char* CSoundManager::StreamName(int index) const
{
    const StreamRecord* record = Stream(index);
    return record ? record->name : "";
}

TMemoryBlock CSoundManager::FromArchive(const char* path) const
{
    // A fresh source is made on each call and told to read from the archive; a null path is looked
    // up as an empty one.
    CMediaSource source;
    source.SetUseArchive(true);
    return source.Load("", path ? path : "");
}

// ---- samples -----------------------------------------------------------------------------

int CSoundManager::AppendSample(const char* name, const void* data, size_t size, const std::string& diskPath,
                                uint32_t flags)
{
    // The record is appended even when loading fails. The caller then gets a handle whose record
    // has loaded false, and later calls on it do nothing.
    SampleRecord record;
    CopyName(record.name, name);
    record.flags = flags;
    // In-memory bytes take priority over diskPath; DecodeAll then decodes the whole sound within
    // this call.
    Parsed<std::unique_ptr<Decoder>> decoder =
        data ? Decoder::OpenMemory({static_cast<const uint8_t*>(data), size}, ChannelsFor(flags))
             : Decoder::OpenFile(diskPath, ChannelsFor(flags));
    // A failed open passes its reason on through Refuse, so error holds the first failure.
    Parsed<platform::audio::Pcm> pcm = decoder ? platform::audio::DecodeAll(**decoder) : Refuse(decoder.Reason());
    std::string error = pcm.Reason();
    if (pcm) {
        record.sample = platform::audio::Buffer::Create(*pcm);
        record.channel = std::make_unique<platform::audio::Voice>();
        // Buffer and voice are kept only as a pair: if either fails, both are dropped.
        if (!record.sample || !record.channel->Valid()) {
            error = "the mixer refused it";
            record.sample.reset();
            record.channel.reset();
        }
    }
    record.loaded = record.sample != nullptr;
    if (record.loaded) {
        // The decoded rate becomes both the default and the current frequency, so the pitch starts
        // at 1.
        record.defaultFrequency = record.sample->Rate();
        record.frequency = record.defaultFrequency;
        if (flags & kFlag3D) {
            record.channel->SetSpatial();
        }
        ApplySample(record);
    } else {
        g_Log.Write("Cannot load sound sample %s: %s", name, error.c_str());
    }
    samples.push_back(std::move(record));
    return int(samples.size()) - 1;
}

int CSoundManager::LoadSample(const char* path, uint32_t flags)
{
    if (!enabled) {
        return -1;
    }
    if (useArchive) {
        TMemoryBlock block = FromArchive(path);
        if (!block.Valid()) {
            g_Log.Write("Cannot find sound %s in the data archive", path ? path : "");
            return -1;
        }
        // Archive samples are named "Sample" rather than by their path, and unlike disk streams
        // they are never shared: each load appends a record.
        return LoadSampleFromMemory(block.Data(), block.Size(), flags);
    }
    return AppendSample(path, nullptr, 0, platform::ResolvePath(path ? path : ""), flags);
}

int CSoundManager::LoadSampleFromMemory(const void* data, size_t size, uint32_t flags)
{
    if (!enabled) {
        return -1;
    }
    return AppendSample("Sample", data, size, {}, flags);
}

void CSoundManager::ApplySample(SampleRecord& record)
{
    if (!record.loaded) {
        return;
    }
    platform::audio::Voice& voice = *record.channel;
    // Gain is the record volume times the effects volume: 50 and 80 give 0.5 × 0.8 = 0.4.
    voice.SetGain(Percent(record.volume) * Percent(effectsVolume));
    const int native = record.sample->Rate();
    // Pitch is the wanted rate over the buffer's rate, so 22050 over 44100 plays at 0.5. A zero on
    // either side plays at 1.
    voice.SetPitch(record.frequency > 0 && native > 0 ? float(record.frequency) / float(native) : 1.0f);
    // Pan applies to flat sounds only and is mapped from -100..100 to -1..1; 3D samples are placed
    // by position.
    if (!(record.flags & kFlag3D)) {
        voice.SetFlat(record.sample->Channels(), float(std::clamp(record.pan, -100, 100)) * 0.01f);
    }
}

void CSoundManager::PlaySample(int handle, bool loop)
{
    SampleRecord* record = Sample(handle);
    if (!record || !record->loaded) {
        return;
    }
    platform::audio::Voice& voice = *record->channel;
    if (voice.IsActive()) {
        return;
    }
    voice.SetBuffer(record->sample.get());
    // Each playback starts from the defaults, so values set with SetSampleAttributes before this
    // call are replaced.
    record->frequency = record->defaultFrequency;
    record->volume = record->defaultVolume;
    record->pan = record->defaultPan;
    ApplySample(*record);
    // The stored distances, position and velocity are sent again for every new playback.
    if (record->flags & kFlag3D) {
        voice.SetDistances(record->minDistance, record->maxDistance);
        voice.SetPosition(record->position[0], record->position[1], record->position[2]);
        voice.SetVelocity(record->velocity[0], record->velocity[1], record->velocity[2]);
    }
    // The playback loops exactly when the caller asks for it.
    voice.SetLooping(loop);
    voice.Rewind();
    voice.Play();
}

void CSoundManager::StopSample(int handle)
{
    SampleRecord* record = Sample(handle);
    if (record && record->loaded && record->channel->IsActive()) {
        record->channel->Stop();
    }
}

void CSoundManager::FreeSample(int& handle)
{
    SampleRecord* record = Sample(handle);
    if (!record) {
        return;
    }
    record->channel.reset();
    record->sample.reset();
    record->loaded = false;
    // The record stays in the list with loaded false. Only the caller's copy of the handle is
    // cleared; other copies still reach the unloaded record.
    handle = -1;
}

void CSoundManager::SetSampleDefaults(int handle, int frequency, int volumeValue, int pan)
{
    SampleRecord* record = Sample(handle);
    if (!record || !record->loaded) {
        return;
    }
    // Out-of-range values are ignored here rather than clamped as in SetSampleAttributes, so a
    // volume of 150 leaves the default unchanged.
    if (frequency != -1 && frequency >= 100 && frequency <= 100000) {
        record->defaultFrequency = frequency;
    }
    if (volumeValue != -1 && volumeValue >= 0 && volumeValue <= 100) {
        record->defaultVolume = volumeValue;
    }
    if (pan != -1 && pan >= -100 && pan <= 100) {
        record->defaultPan = pan;
    }
}

void CSoundManager::SetSampleAttributes(int handle, int frequency, int volumeValue, int pan)
{
    SampleRecord* record = Sample(handle);
    if (!record || !record->loaded) {
        return;
    }
    if (frequency != -1) {
        // Zero selects the buffer's own rate. Other values are clamped, so 50 becomes 100 and
        // 200000 becomes 100000.
        record->frequency = frequency == 0 ? record->sample->Rate() : std::clamp(frequency, 100, 100000);
    }
    if (volumeValue != -1) {
        record->volume = std::clamp(volumeValue, 0, 100);
    }
    if (pan != -1) {
        record->pan = std::clamp(pan, -100, 100);
    }
    ApplySample(*record);
}

void CSoundManager::SetSample3DAttributes(int handle, float minDistance, float maxDistance, int innerAngle,
                                          int outerAngle, int outsideVolume)
{
    SampleRecord* record = Sample(handle);
    if (!record || !record->loaded) {
        return;
    }
    if (minDistance >= 0.0f) {
        record->minDistance = minDistance;
    }
    if (maxDistance >= 0.0f) {
        record->maxDistance = maxDistance;
    }
    if (innerAngle >= 0) {
        record->innerAngle = std::min(innerAngle, 360);
    }
    if (outerAngle >= 0) {
        record->outerAngle = std::min(outerAngle, 360);
    }
    if (outsideVolume >= 0) {
        record->outsideVolume = std::min(outsideVolume, 100);
    }
    // Angles are capped at 360 and the outside volume at 100. The voice gets the result whether or
    // not the sample was loaded as 3D.
    platform::audio::Voice& voice = *record->channel;
    voice.SetDistances(record->minDistance, record->maxDistance);
    voice.SetCone(float(record->innerAngle), float(record->outerAngle), Percent(record->outsideVolume));
}

void CSoundManager::SetSample3DPosition(int handle, float x, float y, float z, float vx, float vy, float vz)
{
    SampleRecord* record = Sample(handle);
    if (!record || !record->loaded) {
        return;
    }
    // Kept on the record so PlaySample can send them again to each new playback.
    record->position[0] = x;
    record->position[1] = y;
    record->position[2] = z;
    record->velocity[0] = vx;
    record->velocity[1] = vy;
    record->velocity[2] = vz;
    record->channel->SetPosition(x, y, z);
    record->channel->SetVelocity(vx, vy, vz);
}

bool CSoundManager::IsSamplePlaying(int handle) const
{
    const SampleRecord* record = Sample(handle);
    return record && record->loaded && record->channel->IsActive();
}

// ---- streams -----------------------------------------------------------------------------

int CSoundManager::AppendStream(const char* name, TMemoryBlock memory, const std::string& diskPath, uint32_t flags)
{
    StreamRecord record;
    CopyName(record.name, name);
    // The decoder reads from the block the record owns, not from a caller's buffer.
    record.memory = std::move(memory);
    Parsed<std::unique_ptr<Decoder>> decoder =
        record.memory.Valid() ? Decoder::OpenMemory({record.memory.Data(), record.memory.Size()}, Channels::kAsStored)
                              : Decoder::OpenFile(diskPath, Channels::kAsStored);
    std::string error = decoder.Reason();
    if (decoder) {
        record.stream = std::make_unique<platform::audio::StreamVoice>(std::move(*decoder));
        if (!record.stream->Valid()) {
            error = "the mixer refused it";
            record.stream.reset();
        }
    }
    record.loaded = record.stream != nullptr;
    if (record.loaded) {
        // kFlagLoop sets looping at load; PlayStream later replaces it with its own loop argument.
        record.stream->SetLooping(flags & kFlagLoop);
        ApplyStream(record);
    } else {
        g_Log.Write("Cannot open sound stream %s: %s", name, error.c_str());
    }
    streams.push_back(std::move(record));
    return int(streams.size()) - 1;
}

int CSoundManager::LoadStream(const char* path, uint32_t flags)
{
    if (!enabled) {
        return -1;
    }
    if (useArchive) {
        TMemoryBlock block = FromArchive(path);
        if (!block.Valid()) {
            g_Log.Write("Cannot find sound %s in the data archive", path ? path : "");
            return -1;
        }
        // Archive streams are named "Stream" and never shared, so each load opens a new record.
        return AppendStream("Stream", std::move(block), {}, flags);
    }
    const char* name = path ? path : "";
    // Disk streams are matched by name first. A path seen before returns that record, even one
    // that failed to open, and the new flags are ignored.
    for (size_t i = 0; i < streams.size(); ++i) {
        if (std::strcmp(streams[i].name, name) == 0) {
            return int(i);
        }
    }
    return AppendStream(name, {}, platform::ResolvePath(name), flags);
}

int CSoundManager::LoadStreamFromMemory(const void* data, size_t size, uint32_t flags)
{
    if (!enabled) {
        return -1;
    }
    TMemoryBlock block;
    // The copy is made only for non-null data of positive size when Allocate succeeds; otherwise
    // the block is passed on as default-constructed.
    if (data && size > 0 && block.Allocate(size)) {
        std::memcpy(block.Data(), data, size);
    }
    return AppendStream("Stream", std::move(block), {}, flags);
}

void CSoundManager::ApplyStream(StreamRecord& record)
{
    if (!record.loaded) {
        return;
    }
    platform::audio::Voice& voice = record.stream->GetVoice();
    voice.SetGain(Percent(record.volume) * Percent(musicVolume));
    const int native = record.stream->GetDecoder().Rate();
    voice.SetPitch(record.frequency > 0 && native > 0 ? float(record.frequency) / float(native) : 1.0f);
    // Streams are always flat, so the pan is applied using the decoder's channel count.
    voice.SetFlat(record.stream->GetDecoder().Channels(), float(std::clamp(record.pan, -100, 100)) * 0.01f);
}

void CSoundManager::PlayStream(int handle, bool loop)
{
    StreamRecord* record = Stream(handle);
    if (!record || !record->loaded) {
        return;
    }
    record->stream->SetLooping(loop);
    record->stream->PlayFromStart();
}

void CSoundManager::StopStream(int handle)
{
    StreamRecord* record = Stream(handle);
    if (record && record->loaded) {
        record->stream->Stop();
    }
}

void CSoundManager::SetStreamAttributes(int handle, int frequency, int volumeValue, int pan)
{
    StreamRecord* record = Stream(handle);
    if (!record || !record->loaded) {
        return;
    }
    if (frequency != -1) {
        // Unlike samples, 0 is stored as 0 and means the decoder's own rate; other values are
        // clamped, so 50 becomes 100.
        record->frequency = frequency == 0 ? 0 : std::clamp(frequency, 100, 100000);
    }
    if (volumeValue != -1) {
        record->volume = std::clamp(volumeValue, 0, 100);
    }
    if (pan != -1) {
        record->pan = std::clamp(pan, -100, 100);
    }
    ApplyStream(*record);
}

void CSoundManager::SetStreamSync(int handle, uint32_t type, TSoundSyncProc callback, void* user)
{
    StreamRecord* record = Stream(handle);
    // Needs a loaded record and a non-null callback. Only end syncs are accepted; other types are
    // logged and dropped.
    if (!record || !record->loaded || !callback) {
        return;
    }
    if (type != kSyncEnd) {
        g_Log.Write("Sound stream %s: sync type %u is not supported", record->name, unsigned(type));
        return;
    }
    for (const StreamRecord::Sync& sync : record->syncs) {
        if (sync.callback == callback && sync.user == user) {
            return;
        }
    }
    record->syncs.push_back({callback, user});
}

void CSoundManager::RemoveStreamSync(int handle, TSoundSyncProc callback, void* user)
{
    StreamRecord* record = Stream(handle);
    if (!record) {
        return;
    }
    // Also works on unloaded records; a pair that was never registered changes nothing.
    std::erase_if(record->syncs, [&](const StreamRecord::Sync& s) { return s.callback == callback && s.user == user; });
}

bool CSoundManager::IsStreamPlaying(int handle) const
{
    const StreamRecord* record = Stream(handle);
    return record && record->loaded && record->stream->IsActive();
}
