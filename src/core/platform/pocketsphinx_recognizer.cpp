/*
 * Recognises a fixed list of spoken phrases offline by loading the PocketSphinx C library at run
 * time and driving its decoder. Engine resolves the library's functions, builds a decoder from the
 * US-English model on disk and installs each vocabulary as a JSGF grammar search. Resampler turns
 * captured audio of any layout into the decoder's 16 kHz mono 16-bit samples. initialize() must
 * create the engine and its grammar before listen() starts an utterance; audio then comes from the
 * default microphone or through feedAudio() and is decoded in 100 ms slices. A session ends on its
 * length limit, a pause after speech, a wall-clock deadline, stop() or an error, and each ending
 * closes the microphone and ends the utterance before any callback runs.
 */
#include "core/platform/pocketsphinx_recognizer.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QMediaDevices>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int DecoderRate = 16000; // the rate of the US-English acoustic model
// Samples per millisecond at the decoder rate (16), used to turn the millisecond limits of the
// listen options into sample counts.
constexpr int MsToSamples = DecoderRate / 1000;

// The C interface of PocketSphinx 5prealpha (Debian's libpocketsphinx3) as far as it is used here.
// The types stay opaque; only pointers to them pass through.
struct ps_decoder_t;
struct cmd_ln_t;
struct arg_t;
using ps_args_fn = const arg_t *(*)();
using cmd_ln_init_fn = cmd_ln_t *(*)(cmd_ln_t *, const arg_t *, int, ...);
using cmd_ln_free_r_fn = int (*)(cmd_ln_t *);
using ps_init_fn = ps_decoder_t *(*)(cmd_ln_t *);
using ps_free_fn = int (*)(ps_decoder_t *);
using ps_set_jsgf_string_fn = int (*)(ps_decoder_t *, const char *, const char *);
using ps_set_search_fn = int (*)(ps_decoder_t *, const char *);
using ps_unset_search_fn = int (*)(ps_decoder_t *, const char *);
struct ps_search_iter_t;
using ps_search_iter_fn = ps_search_iter_t *(*)(ps_decoder_t *);
using ps_search_iter_next_fn = ps_search_iter_t *(*)(ps_search_iter_t *);
using ps_add_word_fn = int (*)(ps_decoder_t *, const char *, const char *, int);
using ps_lookup_word_fn = char *(*)(ps_decoder_t *, const char *);
using ps_start_utt_fn = int (*)(ps_decoder_t *);
using ps_process_raw_fn = int (*)(ps_decoder_t *, const qint16 *, size_t, int, int);
using ps_end_utt_fn = int (*)(ps_decoder_t *);
using ps_get_hyp_fn = const char *(*)(ps_decoder_t *, qint32 *);
using ps_get_in_speech_fn = quint8 (*)(ps_decoder_t *);
using ckd_free_fn = void (*)(void *);
struct jsgf_t;
struct jsgf_rule_t;
struct fsg_model_t;
struct logmath_t;
using jsgf_parse_string_fn = jsgf_t *(*)(const char *, jsgf_t *);
using jsgf_get_public_rule_fn = jsgf_rule_t *(*)(jsgf_t *);
using jsgf_build_fsg_fn = fsg_model_t *(*)(jsgf_t *, jsgf_rule_t *, logmath_t *, float);
using jsgf_grammar_free_fn = void (*)(jsgf_t *);
using fsg_model_free_fn = int (*)(fsg_model_t *);
using ps_get_logmath_fn = logmath_t *(*)(ps_decoder_t *);
using ps_set_fsg_fn = int (*)(ps_decoder_t *, const char *, fsg_model_t *);
using cmd_ln_float_r_fn = double (*)(cmd_ln_t *, const char *);
using err_set_logfp_fn = void (*)(FILE *);

// Where Debian (and a bundled copy beside the program) keep the US-English model.
QString findModelDir()
{
    // Tried in order, and the first match wins: beside the program, then each generic data
    // location, then the two fixed system paths.
    QStringList candidates;
    candidates << QCoreApplication::applicationDirPath() + QStringLiteral("/pocketsphinx/model/en-us");
    const QStringList shared = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString &dir : shared)
        candidates << dir + QStringLiteral("/pocketsphinx/model/en-us");
    candidates << QStringLiteral("/usr/share/pocketsphinx/model/en-us")
               << QStringLiteral("/usr/local/share/pocketsphinx/model/en-us");
    // A folder counts only if it holds both the acoustic model's mdef file and the pronunciation
    // dictionary, the two paths start() passes to the decoder.
    for (const QString &dir : std::as_const(candidates)) {
        if (QFileInfo::exists(dir + QStringLiteral("/en-us/mdef"))
            && QFileInfo::exists(dir + QStringLiteral("/cmudict-en-us.dict")))
            return dir;
    }
    // An empty result means no model; engineInstalled() and ensureEngine() both read it as "no
    // recogniser".
    return {};
}

// Tries the name with its major version first (libpocketsphinx.so.3 on Unix), then the bare name,
// so a build that ships only an unversioned library still loads.
bool loadLibrary(QLibrary &lib, const QString &name, int version)
{
    lib.setFileNameAndVersion(name, version);
    if (lib.load())
        return true;
    lib.setFileName(name);
    return lib.load();
}

// Phones of the spoken letters, for short words of the vocabulary that the dictionary lacks
// ("gst", "sku"): people say them letter by letter.
const char *letterPhones(QChar c)
{
    // Indexed by letter, 'a' at 0 through 'z' at 25; the phones of each letter as it is spoken
    // alone.
    static const char *const phones[26] = {"EY",
                                           "B IY",
                                           "S IY",
                                           "D IY",
                                           "IY",
                                           "EH F",
                                           "JH IY",
                                           "EY CH",
                                           "AY",
                                           "JH EY",
                                           "K EY",
                                           "EH L",
                                           "EH M",
                                           "EH N",
                                           "OW",
                                           "P IY",
                                           "K Y UW",
                                           "AA R",
                                           "EH S",
                                           "T IY",
                                           "Y UW",
                                           "V IY",
                                           "D AH B AH L Y UW",
                                           "EH K S",
                                           "W AY",
                                           "Z IY"};
    const char16_t u = c.unicode();
    // Only lower-case ASCII letters have phones; a digit, an apostrophe or any other character
    // gives null, so addSpelledWord() rejects the word.
    return (u >= u'a' && u <= u'z') ? phones[u - u'a'] : nullptr;
}

} // namespace

// Owns the loaded libraries, the resolved function pointers and the decoder with its
// configuration. Only held by the recogniser once load() and start() have both succeeded.
struct PocketSphinxRecognizer::Engine
{
    QLibrary sphinxbase;
    QLibrary pocketsphinx;
    ps_args_fn ps_args = nullptr;
    cmd_ln_init_fn cmd_ln_init = nullptr;
    cmd_ln_free_r_fn cmd_ln_free_r = nullptr;
    ps_init_fn ps_init = nullptr;
    ps_free_fn ps_free = nullptr;
    ps_set_jsgf_string_fn ps_set_jsgf_string = nullptr;
    ps_set_search_fn ps_set_search = nullptr;
    ps_unset_search_fn ps_unset_search = nullptr;
    ps_search_iter_fn ps_search_iter = nullptr;
    ps_search_iter_next_fn ps_search_iter_next = nullptr;
    ps_add_word_fn ps_add_word = nullptr;
    ps_lookup_word_fn ps_lookup_word = nullptr;
    ps_start_utt_fn ps_start_utt = nullptr;
    ps_process_raw_fn ps_process_raw = nullptr;
    ps_end_utt_fn ps_end_utt = nullptr;
    ps_get_hyp_fn ps_get_hyp = nullptr;
    ps_get_in_speech_fn ps_get_in_speech = nullptr;
    ckd_free_fn ckd_free = nullptr;
    jsgf_parse_string_fn jsgf_parse_string = nullptr;
    jsgf_get_public_rule_fn jsgf_get_public_rule = nullptr;
    jsgf_build_fsg_fn jsgf_build_fsg = nullptr;
    jsgf_grammar_free_fn jsgf_grammar_free = nullptr;
    fsg_model_free_fn fsg_model_free = nullptr;
    ps_get_logmath_fn ps_get_logmath = nullptr;
    ps_set_fsg_fn ps_set_fsg = nullptr;
    cmd_ln_float_r_fn cmd_ln_float_r = nullptr;
    // True only when all eight functions for building a grammar by hand resolved; otherwise
    // addGrammar() falls back to ps_set_jsgf_string.
    bool ownGrammars = false;
    cmd_ln_t *config = nullptr;
    ps_decoder_t *decoder = nullptr;
    // Counts every grammar added, so each gets a search name that has not been used before
    // ("vocabulary1", "vocabulary2", ...).
    int grammars = 0;
    QByteArray searchInUse; // the named search of the grammar in use

    // The decoder is freed before the configuration it was built from.
    ~Engine()
    {
        if (decoder)
            ps_free(decoder);
        if (config)
            cmd_ln_free_r(config);
    }

    template<typename F>
    bool resolve(F &fn, const char *name)
    {
        // Looks in pocketsphinx first and in sphinxbase only when it loaded, so a symbol is found
        // whichever of the two libraries exports it.
        auto p = pocketsphinx.resolve(name);
        if (!p && sphinxbase.isLoaded())
            p = sphinxbase.resolve(name);
        fn = reinterpret_cast<F>(p);
        return fn != nullptr;
    }

    bool load()
    {
        // sphinxbase first, so that its symbols are there for pocketsphinx and for us.
        loadLibrary(sphinxbase, QStringLiteral("sphinxbase"), 3);
        if (!loadLibrary(pocketsphinx, QStringLiteral("pocketsphinx"), 3))
            return false;
        // These fourteen functions are required: if any fails to resolve, load() reports failure
        // and the engine is dropped.
        const bool ok = resolve(ps_args, "ps_args") && resolve(cmd_ln_init, "cmd_ln_init")
            && resolve(cmd_ln_free_r, "cmd_ln_free_r") && resolve(ps_init, "ps_init") && resolve(ps_free, "ps_free")
            && resolve(ps_set_jsgf_string, "ps_set_jsgf_string") && resolve(ps_set_search, "ps_set_search")
            && resolve(ps_add_word, "ps_add_word") && resolve(ps_lookup_word, "ps_lookup_word")
            && resolve(ps_start_utt, "ps_start_utt") && resolve(ps_process_raw, "ps_process_raw")
            && resolve(ps_end_utt, "ps_end_utt") && resolve(ps_get_hyp, "ps_get_hyp")
            && resolve(ps_get_in_speech, "ps_get_in_speech");
        // Optional: without ckd_free a looked-up pronunciation is not freed, and without
        // ps_unset_search replaced searches stay in the decoder.
        resolve(ckd_free, "ckd_free");
        resolve(ps_unset_search, "ps_unset_search");
        resolve(ps_search_iter, "ps_search_iter");
        resolve(ps_search_iter_next, "ps_search_iter_next");
        ownGrammars = resolve(jsgf_parse_string, "jsgf_parse_string")
            && resolve(jsgf_get_public_rule, "jsgf_get_public_rule") && resolve(jsgf_build_fsg, "jsgf_build_fsg")
            && resolve(jsgf_grammar_free, "jsgf_grammar_free") && resolve(fsg_model_free, "fsg_model_free")
            && resolve(ps_get_logmath, "ps_get_logmath") && resolve(ps_set_fsg, "ps_set_fsg")
            && resolve(cmd_ln_float_r, "cmd_ln_float_r");
        return ok;
    }

    // Builds the configuration from the model folder and creates the decoder; false if either step
    // returns null, leaving the destructor to free whatever was made.
    bool start(const QString &modelDir)
    {
        err_set_logfp_fn quiet = nullptr;
        if (resolve(quiet, "err_set_logfp"))
            quiet(nullptr); // the program writes no log, and neither does the recogniser
        // QFile::encodeName gives the paths in the file system's encoding, as the C library
        // expects bytes.
        const QByteArray hmm = QFile::encodeName(modelDir + QStringLiteral("/en-us"));
        const QByteArray dict = QFile::encodeName(modelDir + QStringLiteral("/cmudict-en-us.dict"));
        const QByteArray logfn = QFile::encodeName(QProcess::nullDevice());
        // The argument list ends with a typed null pointer because the C function is variadic and
        // reads pairs until it meets null.
        config = cmd_ln_init(nullptr, ps_args(), 1, "-hmm", hmm.constData(), "-dict", dict.constData(), "-logfn",
                             logfn.constData(), static_cast<const char *>(nullptr));
        if (!config)
            return false;
        decoder = ps_init(config);
        return decoder != nullptr;
    }

    // Adds a search for a JSGF grammar. ps_set_jsgf_string of this library version never frees the
    // grammar it parses, so every change of vocabulary would lose it; the same steps done here free
    // it (the decoder keeps its own reference to the state graph).
    bool addGrammar(const char *name, const char *jsgf)
    {
        // Without the hand-built path the library parses and installs the grammar itself.
        if (!ownGrammars)
            return ps_set_jsgf_string(decoder, name, jsgf) >= 0;
        jsgf_t *grammar = jsgf_parse_string(jsgf, nullptr);
        if (!grammar)
            return false;
        bool added = false;
        if (jsgf_rule_t *rule = jsgf_get_public_rule(grammar)) {
            // The language weight comes from the decoder's own configuration, so the state graph
            // is built with the same weight the library would use.
            const float weight = float(cmd_ln_float_r(config, "-lw"));
            if (fsg_model_t *fsg = jsgf_build_fsg(grammar, rule, ps_get_logmath(decoder), weight)) {
                added = ps_set_fsg(decoder, name, fsg) >= 0;
                // Freed straight after ps_set_fsg: the decoder has taken its own reference, so
                // this releases only this function's hold.
                fsg_model_free(fsg);
            }
        }
        // Freed on every path after parsing, whether or not the rule and the graph were built.
        jsgf_grammar_free(grammar);
        return added;
    }

    // Asks the dictionary for the word's phones; a non-null answer means the decoder can use the
    // word as it stands.
    bool knows(const QByteArray &word)
    {
        char *phones = ps_lookup_word(decoder, word.constData());
        if (!phones)
            return false;
        if (ckd_free)
            ckd_free(phones);
        return true;
    }
};

// Turns any input layout into 16 kHz mono 16-bit samples, keeping its place across chunks.
struct PocketSphinxRecognizer::Resampler
{
    // The layout the next bytes are read in; a change of layout resets all state below.
    QAudioFormat format;
    QByteArray pending; // bytes of an incomplete frame
    // Lies in [-1, step) after each push; -1 up to 0 means the next output falls between the last
    // sample of the previous chunk and the first of this one.
    double position = 0; // next output position, in input samples from the chunk start
    float previous = 0; // last input sample of the previous chunk
    // Holds the last width - 1 smoothed-input samples, so the moving average runs across chunk
    // edges without a jump.
    std::vector<float> history; // tail of the previous chunk for the smoothing filter

    void reset(const QAudioFormat &f)
    {
        format = f;
        pending.clear();
        position = 0;
        previous = 0;
        history.clear();
    }

    // Scales each sample format to the 16-bit range: 8-bit unsigned is centred on 128 and
    // multiplied by 256 (0 gives -32768, 255 gives 32512), 32-bit integers are divided by 65536
    // and floats are multiplied by 32767. Any other format reads as silence.
    float sampleAt(const char *frame, int channel) const
    {
        const int bytes = format.bytesPerSample();
        const char *p = frame + channel * bytes;
        switch (format.sampleFormat()) {
        case QAudioFormat::UInt8:
            return (float(*reinterpret_cast<const quint8 *>(p)) - 128.0f) * 256.0f;
        case QAudioFormat::Int16:
            return float(*reinterpret_cast<const qint16 *>(p));
        case QAudioFormat::Int32:
            return float(*reinterpret_cast<const qint32 *>(p)) / 65536.0f;
        case QAudioFormat::Float:
            return *reinterpret_cast<const float *>(p) * 32767.0f;
        default:
            return 0;
        }
    }

    void push(const QByteArray &bytes, std::vector<qint16> &out)
    {
        // A layout without frames, channels or a rate gives nothing; the bytes are not even kept.
        const int frameBytes = format.bytesPerFrame();
        const int channels = format.channelCount();
        const int rate = format.sampleRate();
        if (frameBytes <= 0 || channels <= 0 || rate <= 0)
            return;
        pending.append(bytes);
        // Only whole frames are converted; a frame cut off at the end of a chunk stays in pending
        // until the rest arrives.
        const qsizetype frames = pending.size() / frameBytes;
        if (frames == 0)
            return;

        // Channels are averaged into one, so stereo left 1000 and right 3000 gives 2000.
        std::vector<float> mono(static_cast<size_t>(frames));
        for (qsizetype i = 0; i < frames; ++i) {
            const char *frame = pending.constData() + i * frameBytes;
            float sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += sampleAt(frame, c);
            mono[size_t(i)] = sum / float(channels);
        }
        pending.remove(0, frames * frameBytes);

        // Input samples per output sample: 48000 Hz gives 3.0, 44100 Hz gives 2.75625, 8000 Hz
        // gives 0.5.
        const double step = double(rate) / DecoderRate;
        // At the decoder rate the samples pass through unchanged, only clamped to 16 bits;
        // position, previous and history are left as they are.
        if (rate == DecoderRate) {
            for (float v : mono)
                out.push_back(qint16(std::clamp(v, -32768.0f, 32767.0f)));
            return;
        }
        // When going down in rate, a moving average as wide as the step keeps the upper
        // frequencies from folding back into the speech band.
        if (step > 1.5) {
            // The averaging window in input samples: 3 for both 48000 and 44100 Hz.
            const size_t width = size_t(std::lround(step));
            std::vector<float> joined(history);
            joined.insert(joined.end(), mono.begin(), mono.end());
            std::vector<float> smooth(mono.size());
            double sum = 0;
            for (size_t k = 0; k < joined.size(); ++k) {
                sum += joined[k];
                if (k >= width)
                    sum -= joined[k - width];
                // k counts from the start of the history; only positions inside the new chunk (idx
                // >= 0) are written out, the history just primes the running sum.
                const qsizetype idx = qsizetype(k) - qsizetype(history.size());
                if (idx >= 0)
                    smooth[size_t(idx)] = float(sum / double(std::min(k + 1, width)));
            }
            // Keeps width - 1 samples for the next chunk, or all of them when the joined run is
            // shorter.
            const size_t keep = std::min(width - 1, joined.size());
            history.assign(joined.end() - qsizetype(keep), joined.end());
            mono.swap(smooth);
        }
        // Linear interpolation between neighbours. At 48000 Hz with 10 mono samples and position
        // 0, outputs fall at 0, 3, 6 and 9 would need sample 10, so the loop stops; position
        // becomes 9 - 10 = -1 and the next chunk's first output is interpolated from previous,
        // which at fraction 0 is that sample 9.
        const qsizetype n = qsizetype(mono.size());
        for (;;) {
            const qsizetype i = qsizetype(std::floor(position));
            if (i + 1 >= n)
                break;
            // At i = -1 the left neighbour is the last sample of the chunk before.
            const float a = i < 0 ? previous : mono[size_t(i)];
            const float b = mono[size_t(i + 1)];
            const double v = a + (b - a) * (position - double(i));
            out.push_back(qint16(std::clamp(v, -32768.0, 32767.0)));
            position += step;
        }
        // Re-bases the position on the start of the next chunk.
        position -= double(n);
        previous = mono.back();
    }
};

// The engine is not made here; initialize() makes it on first use, so constructing a recogniser
// loads no library.
PocketSphinxRecognizer::PocketSphinxRecognizer(AudioInput input, QObject *parent)
    : QObject(parent),
      m_input(input),
      m_resampler(std::make_unique<Resampler>())
{}

PocketSphinxRecognizer::~PocketSphinxRecognizer()
{
    // Stops the microphone first so no more audio arrives, then ends an open utterance before the
    // engine is freed.
    closeMicrophone();
    if (m_listening && m_engine)
        m_engine->ps_end_utt(m_engine->decoder);
}

// Checks only that a model folder exists and the pocketsphinx library loads; the symbols and the
// decoder are first tried in ensureEngine(), which can still fail.
bool PocketSphinxRecognizer::engineInstalled()
{
    if (findModelDir().isEmpty())
        return false;
    QLibrary lib;
    return loadLibrary(lib, QStringLiteral("pocketsphinx"), 3);
}

// -1 when there is no engine or the library lacks the search iterator; otherwise the number of
// named searches the decoder holds.
int PocketSphinxRecognizer::namedSearchCount() const
{
    if (!m_engine || !m_engine->ps_search_iter || !m_engine->ps_search_iter_next)
        return -1;
    int count = 0;
    for (ps_search_iter_t *it = m_engine->ps_search_iter(m_engine->decoder); it; it = m_engine->ps_search_iter_next(it))
        ++count; // the last step of the walk frees the iterator
    return count;
}

// The phrases are always stored; the grammar is only rebuilt here when an engine exists and no
// utterance is open, and otherwise waits for a later rebuild.
void PocketSphinxRecognizer::setVocabulary(const QStringList &phrases)
{
    m_phrases = phrases;
    if (m_engine && !m_listening)
        applyGrammar();
}

// Makes the engine at most once; a failed attempt leaves m_engine empty, so the next call tries
// again from the start.
bool PocketSphinxRecognizer::ensureEngine()
{
    if (m_engine)
        return true;
    const QString modelDir = findModelDir();
    if (modelDir.isEmpty())
        return false;
    auto engine = std::make_unique<Engine>();
    if (!engine->load() || !engine->start(modelDir))
        return false;
    m_engine = std::move(engine);
    // Cleared so that applyGrammar() installs the vocabulary in the new decoder even if the same
    // text was in use before.
    m_grammarInUse.clear();
    applyGrammar();
    return true;
}

// Words of more than five characters, or with anything but a to z, are rejected. "gst" becomes the
// phones "JH IY EH S T IY", added to the dictionary under the word itself.
bool PocketSphinxRecognizer::addSpelledWord(const QString &word)
{
    if (word.size() > 5)
        return false;
    QStringList phones;
    for (QChar c : word) {
        const char *p = letterPhones(c);
        if (!p)
            return false;
        phones << QString::fromLatin1(p);
    }
    return m_engine->ps_add_word(m_engine->decoder, word.toUtf8().constData(), phones.join(u' ').toLatin1().constData(),
                                 1)
        >= 0;
}

// Builds one JSGF alternative per usable phrase and installs it as a new search, unless the
// grammar text is unchanged.
void PocketSphinxRecognizer::applyGrammar()
{
    // Each phrase in the dictionary's spelling: lower case, letters, digits and apostrophes only.
    static const QRegularExpression other(QStringLiteral("[^a-z0-9' ]+"));
    QStringList alternatives;
    QSet<QString> seen;
    for (const QString &phrase : std::as_const(m_phrases)) {
        // "Add GST!" becomes "add gst": lower case, every other character run turned into a space,
        // spaces collapsed. Duplicates after this step are skipped.
        const QString words = phrase.toLower().replace(other, QStringLiteral(" ")).simplified();
        if (words.isEmpty() || seen.contains(words))
            continue;
        bool usable = true;
        for (const QString &word : words.split(u' ')) {
            // A phrase is used only if each of its words is in the dictionary or can be spelled
            // out; one unusable word drops the whole phrase.
            if (!m_engine->knows(word.toUtf8()) && !addSpelledWord(word)) {
                usable = false;
                break;
            }
        }
        if (usable) {
            seen.insert(words);
            alternatives << words;
        }
    }
    // Two phrases give "add gst | remove item".
    const QString grammar = alternatives.join(QStringLiteral(" | "));
    // An unchanged grammar keeps the search in use and m_grammarReady as they are.
    if (grammar == m_grammarInUse)
        return;
    m_grammarInUse = grammar;
    m_grammarReady = false;
    // With no usable phrase the grammar is recorded as empty and not ready, so listen() refuses to
    // start.
    if (alternatives.isEmpty())
        return;
    const QByteArray jsgf =
        QStringLiteral("#JSGF V1.0;\ngrammar vocabulary;\npublic <phrase> = %1 ;\n").arg(grammar).toUtf8();
    // Each grammar gets a search of its own name: replacing the search in use under its own name
    // would free it while the decoder still points at it. The decoder keeps every named search
    // until it is unset, so the one replaced (or a new one that could not be switched to) goes.
    const QByteArray name = "vocabulary" + QByteArray::number(++m_engine->grammars);
    // The counter goes up even when adding fails, so a later attempt never reuses a name.
    const bool added = m_engine->addGrammar(name.constData(), jsgf.constData());
    m_grammarReady = added && m_engine->ps_set_search(m_engine->decoder, name.constData()) >= 0;
    // On success the search that was in use is dropped (none the first time); if the new search
    // was added but could not be selected, the new one goes and the old one stays in use; if
    // adding failed there is nothing to drop.
    const QByteArray dropped = m_grammarReady ? std::exchange(m_engine->searchInUse, name)
        : added                               ? name
                                              : QByteArray();
    if (!dropped.isEmpty() && m_engine->ps_unset_search)
        m_engine->ps_unset_search(m_engine->decoder, dropped.constData());
}

// Stores the callbacks, then creates the engine and grammar. True only when a grammar is ready, so
// a caller can tell an empty or unusable vocabulary from a working recogniser.
QCoro::Task<bool> PocketSphinxRecognizer::initialize(ErrorCallback onError, StatusCallback onStatus)
{
    m_onError = std::move(onError);
    m_onStatus = std::move(onStatus);
    // For microphone input the engine is not even loaded when the system lists no audio input.
    if (m_input == AudioInput::Microphone && QMediaDevices::audioInputs().isEmpty())
        co_return false;
    if (!ensureEngine())
        co_return false;
    // Without phrases to listen for there is nothing to recognise.
    co_return m_grammarReady;
}

void PocketSphinxRecognizer::listen(ResultCallback onResult, const SpeechListenOptions &options)
{
    // Does nothing without an engine or ready grammar, or while a session runs; no callback tells
    // the caller.
    if (!m_engine || !m_grammarReady || m_listening)
        return;
    m_onResult = std::move(onResult);
    m_options = options;
    // A failure here reports an error, but as no session was open yet the status callbacks are not
    // called.
    if (m_engine->ps_start_utt(m_engine->decoder) < 0) {
        reportError(QStringLiteral("error_recognizer"));
        return;
    }
    m_listening = true;
    m_samples = 0;
    m_lastSpeechAt = -1;
    m_lastWords.clear();
    if (m_onStatus)
        m_onStatus(StatusListening);
    // Only microphone input opens a device; for any other input the caller delivers audio through
    // feedAudio().
    if (m_input == AudioInput::Microphone) {
        openMicrophone();
        // The session ends by the audio clock; this covers an input that stops delivering.
        if (!m_deadline) {
            m_deadline = new QTimer(this);
            m_deadline->setSingleShot(true);
            connect(m_deadline, &QTimer::timeout, this, [this] {
                if (m_listening)
                    finish();
            });
        }
        // The timer runs one second past the listening limit, so the sample count normally ends
        // the session first.
        m_deadline->start(options.listenForMs + 1000);
    }
}

// Ends the session at once, delivering the final result before the task completes.
QCoro::Task<> PocketSphinxRecognizer::stop()
{
    if (m_listening)
        finish();
    co_return;
}

// Asks for the decoder's own layout and falls back to the device's preferred one, which the
// resampler then converts. Failures are reported as errors and end the session that listen() has
// just opened.
void PocketSphinxRecognizer::openMicrophone()
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        reportError(QStringLiteral("error_no_microphone"));
        return;
    }
    QAudioFormat format;
    format.setSampleRate(DecoderRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        format = device.preferredFormat();
    m_resampler->reset(format);
    m_source = new QAudioSource(device, format, this);
    // Underruns are not treated as errors; the check on m_source ignores signals from a source
    // already being closed.
    connect(m_source, &QAudioSource::stateChanged, this, [this](QAudio::State) {
        if (m_source && m_source->error() != QAudio::NoError && m_source->error() != QAudio::UnderrunError)
            reportError(QStringLiteral("error_audio"));
    });
    m_sourceDevice = m_source->start();
    if (!m_sourceDevice) {
        reportError(QStringLiteral("error_audio"));
        return;
    }
    connect(m_sourceDevice, &QIODevice::readyRead, this, &PocketSphinxRecognizer::readMicrophone);
}

void PocketSphinxRecognizer::closeMicrophone()
{
    if (m_deadline)
        m_deadline->stop();
    if (m_source) {
        // m_source is cleared before stop(), so a state change raised while stopping finds no
        // source and reports nothing; deletion is deferred as this may run inside the source's own
        // signal.
        QAudioSource *source = m_source;
        m_source = nullptr;
        source->disconnect(this);
        source->stop();
        source->deleteLater();
    }
    m_sourceDevice.clear();
}

// Reads all waiting bytes in the layout the source was opened with.
void PocketSphinxRecognizer::readMicrophone()
{
    if (!m_sourceDevice || !m_listening)
        return;
    const QByteArray bytes = m_sourceDevice->readAll();
    if (!bytes.isEmpty() && m_source)
        feedAudio(bytes, m_source->format());
}

void PocketSphinxRecognizer::feedAudio(const QByteArray &pcm, const QAudioFormat &format)
{
    if (!m_listening || !m_engine)
        return;
    // A new layout drops any incomplete frame and the filter state of the old one.
    if (m_resampler->format != format)
        m_resampler->reset(format);
    std::vector<qint16> samples;
    samples.reserve(size_t(pcm.size()));
    m_resampler->push(pcm, samples);
    // Work in slices of 100 ms, so that the pause and length limits are checked as often.
    constexpr qsizetype slice = DecoderRate / 10;
    // Stops as soon as a slice ends the session; the samples after it are not decoded.
    for (qsizetype at = 0; at < qsizetype(samples.size()) && m_listening; at += slice)
        process(samples.data() + at, std::min(slice, qsizetype(samples.size()) - at));
}

// Decodes one slice and then checks the session limits; a decoding failure ends the session
// through reportError().
void PocketSphinxRecognizer::process(const qint16 *samples, qsizetype count)
{
    if (m_engine->ps_process_raw(m_engine->decoder, samples, size_t(count), 0, 0) < 0) {
        reportError(QStringLiteral("error_recognizer"));
        return;
    }
    m_samples += count;
    // Marks the sample count of the last slice in speech; it stays -1 until speech is heard, so
    // silence alone ends only by length or deadline.
    if (m_engine->ps_get_in_speech(m_engine->decoder))
        m_lastSpeechAt = m_samples;
    if (m_options.partialResults) {
        const char *hyp = m_engine->ps_get_hyp(m_engine->decoder, nullptr);
        const QString words = hyp ? QString::fromUtf8(hyp) : QString();
        // Partial results are sent only when the hypothesis text changes.
        if (words != m_lastWords) {
            m_lastWords = words;
            if (m_onResult)
                m_onResult(SpeechResult{words, false});
        }
    }
    // With listenForMs 5000 the session ends after 80000 samples; with pauseForMs 1500 it ends
    // 24000 samples after the last slice with speech.
    const bool tooLong = m_samples >= qint64(m_options.listenForMs) * MsToSamples;
    const bool paused = m_lastSpeechAt >= 0 && m_samples - m_lastSpeechAt >= qint64(m_options.pauseForMs) * MsToSamples;
    if (tooLong || paused)
        finish();
}

void PocketSphinxRecognizer::finish()
{
    if (!m_listening)
        return;
    // Cleared first, so a deadline or readyRead arriving during the callbacks finds the session
    // over.
    m_listening = false;
    closeMicrophone();
    // The utterance is ended before reading the hypothesis, so the final text covers all audio
    // fed.
    m_engine->ps_end_utt(m_engine->decoder);
    const char *hyp = m_engine->ps_get_hyp(m_engine->decoder, nullptr);
    const QString words = hyp ? QString::fromUtf8(hyp) : QString();
    // Callbacks may start a new session or drop this object's owner; take copies first.
    const ResultCallback onResult = m_onResult;
    const StatusCallback onStatus = m_onStatus;
    if (onResult)
        onResult(SpeechResult{words, true});
    if (onStatus) {
        onStatus(StatusNotListening);
        onStatus(StatusDone);
    }
}

// Ends an open session the same way finish() does but without a result; the status callbacks run
// only if a session was open.
void PocketSphinxRecognizer::reportError(const QString &message)
{
    const bool wasListening = m_listening;
    if (m_listening) {
        m_listening = false;
        closeMicrophone();
        m_engine->ps_end_utt(m_engine->decoder);
    }
    const ErrorCallback onError = m_onError;
    const StatusCallback onStatus = m_onStatus;
    if (onError)
        onError(message);
    if (wasListening && onStatus) {
        onStatus(StatusNotListening);
        onStatus(StatusDone);
    }
}
