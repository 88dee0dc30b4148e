/*
 * Declares the chunk record and the single field list through which it is written, read and
 * hashed. Each field is a std::optional, and forEachField() pairs its JSON key with its member
 * pointer, so toJson(), fromJson() and qHash() need no field names of their own. Equality instead
 * comes from the member declarations, which means the declarations and the list have to be kept in
 * step by hand. Data enters through the public fields or decodeJSON(), may be restamped by
 * updatingSessionMLXPeak(), and leaves through encodedJSON() or the stage summary.
 */
#pragma once
// How an engine synthesised one chunk: worker, timings, sample rates, settings, memory around the
// generation, reference-voice reuse, token sizes and per-stage seconds. Every field may be absent;
// the record carries what its producer measured and checks nothing. The nine session fields are
// stamped afterwards by the playback side through updatingSessionMLXPeak().
//
// JSON: one object, each field under its snake_case key ("coreml_base_seconds" keeps "coreml" as
// one word), absent fields left out; on decoding a missing key or null is absent and unknown keys
// are ignored, while a present value of the wrong type fails the whole record.

#include "engine-contracts/ChatterboxNativeChunkMemoryTrace.h"
#include "shared-identity/Result.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace vz {

struct BackendChunkDiagnostics {
    // Ordered by stage name, so equality and hashing ignore insertion order.
    using StageSeconds = std::map<QString, double>;

    // Fields must stay std::optional: the encoder and the hash test them for presence, and the
    // decoder takes the type to read from the optional's value_type. A plain member added to the
    // list would not compile.
    std::optional<QString> backendID;
    // Whole-number fields are signed and have no range check beyond 64 bits, so a decoded -1 is
    // kept as -1.
    std::optional<qint64> workerIndex;
    std::optional<double> coreMLBaseSeconds;
    std::optional<double> sourceLoadSeconds;
    std::optional<double> referenceLoadSeconds;
    std::optional<double> kanadeConversionSeconds;
    std::optional<double> outputWriteSeconds;
    std::optional<double> totalBackendSeconds;
    std::optional<double> generatedDurationSeconds;
    std::optional<qint64> textCharacterCount;
    // The rates are doubles, so both 24000 and 24000.5 decode; the same fraction in a qint64 field
    // would fail the whole record.
    std::optional<double> sourceSampleRate;
    std::optional<double> outputSampleRate;
    std::optional<double> targetSampleRate;
    // The flags have three states. Absent and false differ in equality, in the hash input and in
    // JSON, where false is written out and absent leaves no key. Only JSON true and false decode;
    // 0, 1 and "true" are errors.
    std::optional<bool> resampled;
    std::optional<bool> longGeneration;
    std::optional<bool> kokoroUsedDaemon;
    std::optional<QString> kokoroVoice;
    std::optional<double> kokoroSpeed;
    std::optional<double> temperature;
    std::optional<double> topP;
    // These memory figures are doubles and may carry a fraction, while the readings inside
    // chatterboxNativeMemoryTrace are whole byte counts. Convert before comparing the two.
    std::optional<double> workerResidentMBBefore;
    std::optional<double> workerResidentMBAfterGenerate;
    std::optional<double> workerResidentMBAfterWrite;
    std::optional<double> workerResidentMBPeak;
    std::optional<double> mlxActiveMBBefore;
    std::optional<double> mlxActiveMBAfterGenerate;
    std::optional<double> mlxActiveMBAfterWrite;
    std::optional<double> mlxCacheMBBefore;
    std::optional<double> mlxCacheMBAfterGenerate;
    std::optional<double> mlxCacheMBAfterWrite;
    std::optional<double> mlxPeakMBAfterGenerate;
    // Decoded as a unit: one missing reading inside the trace fails the whole record. The message
    // names both levels, for example "chatterbox_native_memory_trace" "afterGeneration" is
    // missing.
    std::optional<ChatterboxNativeChunkMemoryTrace> chatterboxNativeMemoryTrace;
    // The nine session fields start here and run to sessionPreparedReferenceReuseHitCount. The
    // stage is declared first but is the third argument of updatingSessionMLXPeak(), so the two
    // orders must not be mixed up; many neighbouring arguments share a type and a swap would
    // compile.
    std::optional<QString> sessionPeakStage;
    std::optional<double> sessionMaxMLXPeakMB;
    // Each chunk index belongs with the peak declared just above it. Nothing enforces the pair, so
    // a reader has to allow for one being present without the other.
    std::optional<qint64> sessionMaxMLXPeakChunkIndex;
    std::optional<double> sessionMaxCacheHitMLXPeakMB;
    std::optional<qint64> sessionMaxCacheHitMLXPeakChunkIndex;
    std::optional<double> sessionMaxCacheMissMLXPeakMB;
    std::optional<qint64> sessionMaxCacheMissMLXPeakChunkIndex;
    std::optional<qint64> sessionFirstPreparedReferenceReuseChunkIndex;
    std::optional<qint64> sessionPreparedReferenceReuseHitCount;
    std::optional<double> referencePreparationSeconds;
    std::optional<bool> referenceCacheHit;
    std::optional<QString> referenceCacheKey;
    std::optional<bool> preparedReferenceReusedFromPriorRequest;
    std::optional<qint64> preparedReferenceAgeChunks;
    std::optional<bool> speakerEmbeddingRecomputed;
    std::optional<bool> referenceSpeechCodesRecomputed;
    std::optional<double> referenceAudioDurationSeconds;
    std::optional<qint64> referenceAudioSampleCount;
    std::optional<qint64> referenceCodeFrameCount;
    std::optional<qint64> referenceCodeGroupCount;
    std::optional<qint64> referenceTextCharacterCount;
    std::optional<qint64> referenceTextTokenCount;
    std::optional<qint64> targetTextTokenCount;
    std::optional<qint64> preparedInputPrefillTokenCount;
    std::optional<qint64> preparedCodecPrefixTokenCount;
    std::optional<qint64> preparedTextEmbedLength;
    std::optional<qint64> preparedCodecEmbedLength;
    std::optional<double> numpyAudioMBBeforeWrite;
    std::optional<double> numpyAudioMBAfterWrite;
    std::optional<double> modelLoadSeconds;
    std::optional<QString> deliveryPreset;
    std::optional<qint64> cloneMaxNewTokens;
    std::optional<qint64> editMaxNewTokens;
    // A present but empty map is not the same as an absent one: it encodes as {} and compares
    // unequal to absent, although sortedStageTimingSummary() gives "none" for both.
    std::optional<StageSeconds> stageSeconds;

    // A copy with the nine session fields set to the arguments as given (absent clears a field).
    BackendChunkDiagnostics updatingSessionMLXPeak(
        std::optional<double> peakMB, std::optional<qint64> chunkIndex, std::optional<QString> stage,
        std::optional<double> cacheHitPeakMB, std::optional<qint64> cacheHitPeakChunkIndex,
        std::optional<double> cacheMissPeakMB, std::optional<qint64> cacheMissPeakChunkIndex,
        std::optional<qint64> firstPreparedReferenceReuseChunkIndex,
        std::optional<qint64> preparedReferenceReuseHitCount) const;

    // "a=1.250s,b=0.500s" by stage name; "none" without stages.
    QString sortedStageTimingSummary() const;

    // Fails on a non-finite number, which JSON cannot hold.
    Result<nlohmann::json, QString> toJson() const;
    // Adds no checks of its own: an error from toJson() is passed on with the same text, and
    // otherwise the result is UTF-8 bytes that decodeJSON() can read.
    Result<QByteArray, QString> encodedJSON() const;
    // The first field that fails, in the order of forEachField(), supplies the message; later bad
    // fields are not reported. An empty object is valid and gives a record with no fields set.
    static Result<BackendChunkDiagnostics, QString> fromJson(const nlohmann::json& json);
    static Result<BackendChunkDiagnostics, QString> decodeJSON(const QByteArray& json);

    // Compares the declared members directly, so a field missing from forEachField() would still
    // count here. Doubles compare by value: a record holding a NaN is unequal even to its own
    // copy.
    bool operator==(const BackendChunkDiagnostics&) const = default;

    // Calls visit(key, memberPointer) for every field in declaration order.
    template <class Visit> static void forEachField(Visit&& visit)
    {
        // A declared field that is not visited here would vanish from the JSON and from the hash
        // without any compile error. The keys are the stored format: after a rename, older data
        // under the former key is ignored as unknown and the field decodes as absent.
        visit("backend_id", &BackendChunkDiagnostics::backendID);
        // The member pointers differ in type from call to call, so the visitor has to be generic.
        // They are not bound to an object, which lets one list serve a const record when encoding
        // or hashing and a mutable one when decoding.
        visit("worker_index", &BackendChunkDiagnostics::workerIndex);
        visit("coreml_base_seconds", &BackendChunkDiagnostics::coreMLBaseSeconds);
        visit("source_load_seconds", &BackendChunkDiagnostics::sourceLoadSeconds);
        visit("reference_load_seconds", &BackendChunkDiagnostics::referenceLoadSeconds);
        visit("kanade_conversion_seconds", &BackendChunkDiagnostics::kanadeConversionSeconds);
        visit("output_write_seconds", &BackendChunkDiagnostics::outputWriteSeconds);
        visit("total_backend_seconds", &BackendChunkDiagnostics::totalBackendSeconds);
        visit("generated_duration_seconds", &BackendChunkDiagnostics::generatedDurationSeconds);
        visit("text_character_count", &BackendChunkDiagnostics::textCharacterCount);
        visit("source_sample_rate", &BackendChunkDiagnostics::sourceSampleRate);
        visit("output_sample_rate", &BackendChunkDiagnostics::outputSampleRate);
        visit("target_sample_rate", &BackendChunkDiagnostics::targetSampleRate);
        visit("resampled", &BackendChunkDiagnostics::resampled);
        visit("long_generation", &BackendChunkDiagnostics::longGeneration);
        visit("kokoro_used_daemon", &BackendChunkDiagnostics::kokoroUsedDaemon);
        visit("kokoro_voice", &BackendChunkDiagnostics::kokoroVoice);
        visit("kokoro_speed", &BackendChunkDiagnostics::kokoroSpeed);
        visit("temperature", &BackendChunkDiagnostics::temperature);
        visit("top_p", &BackendChunkDiagnostics::topP);
        visit("worker_resident_mb_before", &BackendChunkDiagnostics::workerResidentMBBefore);
        visit("worker_resident_mb_after_generate", &BackendChunkDiagnostics::workerResidentMBAfterGenerate);
        visit("worker_resident_mb_after_write", &BackendChunkDiagnostics::workerResidentMBAfterWrite);
        visit("worker_resident_mb_peak", &BackendChunkDiagnostics::workerResidentMBPeak);
        visit("mlx_active_mb_before", &BackendChunkDiagnostics::mlxActiveMBBefore);
        visit("mlx_active_mb_after_generate", &BackendChunkDiagnostics::mlxActiveMBAfterGenerate);
        visit("mlx_active_mb_after_write", &BackendChunkDiagnostics::mlxActiveMBAfterWrite);
        visit("mlx_cache_mb_before", &BackendChunkDiagnostics::mlxCacheMBBefore);
        visit("mlx_cache_mb_after_generate", &BackendChunkDiagnostics::mlxCacheMBAfterGenerate);
        visit("mlx_cache_mb_after_write", &BackendChunkDiagnostics::mlxCacheMBAfterWrite);
        visit("mlx_peak_mb_after_generate", &BackendChunkDiagnostics::mlxPeakMBAfterGenerate);
        // The only nested record in the list; its own keys come from
        // ChatterboxNativeChunkMemoryTrace and are not visited here.
        visit("chatterbox_native_memory_trace", &BackendChunkDiagnostics::chatterboxNativeMemoryTrace);
        // Session fields take the same path as the rest, so a record that was stamped before
        // encoding keeps its stamp after decoding.
        visit("session_peak_stage", &BackendChunkDiagnostics::sessionPeakStage);
        visit("session_max_mlx_peak_mb", &BackendChunkDiagnostics::sessionMaxMLXPeakMB);
        visit("session_max_mlx_peak_chunk_index", &BackendChunkDiagnostics::sessionMaxMLXPeakChunkIndex);
        visit("session_max_cache_hit_mlx_peak_mb", &BackendChunkDiagnostics::sessionMaxCacheHitMLXPeakMB);
        visit("session_max_cache_hit_mlx_peak_chunk_index",
              &BackendChunkDiagnostics::sessionMaxCacheHitMLXPeakChunkIndex);
        visit("session_max_cache_miss_mlx_peak_mb", &BackendChunkDiagnostics::sessionMaxCacheMissMLXPeakMB);
        visit("session_max_cache_miss_mlx_peak_chunk_index",
              &BackendChunkDiagnostics::sessionMaxCacheMissMLXPeakChunkIndex);
        visit("session_first_prepared_reference_reuse_chunk_index",
              &BackendChunkDiagnostics::sessionFirstPreparedReferenceReuseChunkIndex);
        visit("session_prepared_reference_reuse_hit_count",
              &BackendChunkDiagnostics::sessionPreparedReferenceReuseHitCount);
        visit("reference_preparation_seconds", &BackendChunkDiagnostics::referencePreparationSeconds);
        visit("reference_cache_hit", &BackendChunkDiagnostics::referenceCacheHit);
        visit("reference_cache_key", &BackendChunkDiagnostics::referenceCacheKey);
        visit("prepared_reference_reused_from_prior_request",
              &BackendChunkDiagnostics::preparedReferenceReusedFromPriorRequest);
        visit("prepared_reference_age_chunks", &BackendChunkDiagnostics::preparedReferenceAgeChunks);
        visit("speaker_embedding_recomputed", &BackendChunkDiagnostics::speakerEmbeddingRecomputed);
        visit("reference_speech_codes_recomputed", &BackendChunkDiagnostics::referenceSpeechCodesRecomputed);
        visit("reference_audio_duration_seconds", &BackendChunkDiagnostics::referenceAudioDurationSeconds);
        visit("reference_audio_sample_count", &BackendChunkDiagnostics::referenceAudioSampleCount);
        visit("reference_code_frame_count", &BackendChunkDiagnostics::referenceCodeFrameCount);
        visit("reference_code_group_count", &BackendChunkDiagnostics::referenceCodeGroupCount);
        visit("reference_text_character_count", &BackendChunkDiagnostics::referenceTextCharacterCount);
        visit("reference_text_token_count", &BackendChunkDiagnostics::referenceTextTokenCount);
        visit("target_text_token_count", &BackendChunkDiagnostics::targetTextTokenCount);
        visit("prepared_input_prefill_token_count", &BackendChunkDiagnostics::preparedInputPrefillTokenCount);
        visit("prepared_codec_prefix_token_count", &BackendChunkDiagnostics::preparedCodecPrefixTokenCount);
        visit("prepared_text_embed_length", &BackendChunkDiagnostics::preparedTextEmbedLength);
        visit("prepared_codec_embed_length", &BackendChunkDiagnostics::preparedCodecEmbedLength);
        visit("numpy_audio_mb_before_write", &BackendChunkDiagnostics::numpyAudioMBBeforeWrite);
        visit("numpy_audio_mb_after_write", &BackendChunkDiagnostics::numpyAudioMBAfterWrite);
        visit("model_load_seconds", &BackendChunkDiagnostics::modelLoadSeconds);
        visit("delivery_preset", &BackendChunkDiagnostics::deliveryPreset);
        visit("clone_max_new_tokens", &BackendChunkDiagnostics::cloneMaxNewTokens);
        visit("edit_max_new_tokens", &BackendChunkDiagnostics::editMaxNewTokens);
        // Its value is an object whose keys are the stage names themselves, so unlike the record's
        // own keys, an unfamiliar stage name is kept and not ignored.
        visit("stage_seconds", &BackendChunkDiagnostics::stageSeconds);
    }
};

// Lives in vz beside the record so that argument-dependent lookup finds it, as Qt's hashed
// containers require of a key type. The result depends on the visiting order, so reordering
// forEachField() changes hash values.
size_t qHash(const BackendChunkDiagnostics& diagnostics, size_t seed = 0);

} // namespace vz
