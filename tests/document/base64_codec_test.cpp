// The text form of embedded files: its exact line layout, a decoder that shrugs off anything
// that is not base64, writes in blocks of 256 bytes, and a lost write that is made known
// instead of passing in silence.
#include "document/base64_codec.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs one whole encoding: each entry of pieces is the size of one Encode call, and whatever
// remains goes in a last call. The entries must not add up to more than the input, or the unsigned
// size of that last call would wrap round.
std::string EncodePieces(const std::string& bytes, const std::vector<std::size_t>& pieces = {}) {
    std::string text;
    auto sink = [&text](const char* chars, std::size_t count) { text.append(chars, count); };
    CBase64Encoder encoder;
    encoder.Begin(sink);
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t at = 0;
    for (std::size_t piece : pieces) {
        encoder.Encode(p + at, piece);
        at += piece;
    }
    encoder.Encode(p + at, bytes.size() - at);
    encoder.Finish();
    return text;
}

// Collects what the decoder writes, one entry per write call, and can fail on demand.
class RecordingSink : public platform::ByteSink {
public:
    // Counts the attempt first, so failed calls show in attempts but leave nothing in writes. A
    // successful call may take fewer bytes than offered, up to perCall, and returns how many it
    // took.
    std::ptrdiff_t Write(const std::uint8_t* bytes, std::size_t count) override {
        ++attempts;
        if (failuresLeft > 0) {
            --failuresLeft;
            // The decoder's ErrorNumber is checked against this value, so errno must be set on
            // each failure.
            errno = ENOSPC;
            return -1;
        }
        const std::size_t n = std::min(count, perCall);
        writes.emplace_back(reinterpret_cast<const char*>(bytes), n);
        return static_cast<std::ptrdiff_t>(n);
    }
    std::string All() const {
        std::string all;
        for (const std::string& w : writes) {
            all += w;
        }
        return all;
    }

    int failuresLeft = 0;
    // The default accepts any count in one go; a small value forces short writes.
    std::size_t perCall = SIZE_MAX;
    int attempts = 0;
    std::vector<std::string> writes;
};

// The pause callback gets only the delay and no context, so the record has to be global. SetUp
// empties it, or pauses would carry over from one test to the next.
std::vector<std::chrono::milliseconds> g_pauses;
void RecordPause(std::chrono::milliseconds delay) {
    g_pauses.push_back(delay);
}

class Base64Decoding : public testing::Test {
protected:
    void SetUp() override {
        g_pauses.clear();
        m_decoder.SetRetryPause(RecordPause);
    }
    // Takes the text through Begin, Decode and Flush, then returns everything the sink holds, not
    // just this call's output. A test that decodes twice has to clear m_sink.writes in between.
    std::string Decode(const std::string& text) {
        m_decoder.Begin(m_sink);
        m_decoder.Decode(text.data(), text.size());
        m_decoder.Flush();
        return m_sink.All();
    }

    CBase64Decoder m_decoder;
    RecordingSink m_sink;
};

// --- Encoding ---

TEST(Base64Encoding, ShortInputsGiveOneLineEndedByALineFeed) {
    // Empty input still gives a line feed. The case with a zero byte needs its explicit length,
    // since the literal would otherwise end at once: 00 FF 10 splits into the six-bit values 0,
    // 15, 60 and 16, which are A, P, 8 and Q.
    const std::pair<std::string, std::string> cases[] = {
        {"", "\n"},
        {"a", "YQ==\n"},
        {"ab", "YWI=\n"},
        {"abc", "YWJj\n"},
        {std::string("\0\xff\x10", 3), "AP8Q\n"},
        {"Many hands make light work.", "TWFueSBoYW5kcyBtYWtlIGxpZ2h0IHdvcmsu\n"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(EncodePieces(bytes), text) << bytes;
    }
}

// A line holds 19 groups of 4 characters, made from 57 bytes. The line feed comes as soon as a
// whole group fills the line, and Finish adds its own, hence the empty line after 57 or 114 bytes.
// With 56 bytes the last group is padded and fills the line without that extra line feed.
TEST(Base64Encoding, FullLinesHoldSeventySixCharactersAndAWholeLastLineLeavesAnEmptyOne) {
    const std::string full76 =
        "QUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFB";
    ASSERT_EQ(full76.size(), 76u);
    EXPECT_EQ(EncodePieces(std::string(57, 'A')), full76 + "\n\n");
    EXPECT_EQ(EncodePieces(std::string(58, 'A')), full76 + "\nQQ==\n");
    EXPECT_EQ(EncodePieces(std::string(56, 'A')),
              full76.substr(0, 72) + "QUE=\n");  // a padded group may fill a line
    EXPECT_EQ(EncodePieces(std::string(114, 'A')), full76 + "\n" + full76 + "\n\n");
}

TEST(Base64Encoding, BeginStartsAFreshTextWithNothingPendingFromTheLastOne) {
    std::string text;
    auto sink = [&text](const char* chars, std::size_t count) { text.append(chars, count); };
    CBase64Encoder encoder;
    encoder.Begin(sink);
    // Five bytes are one whole group and two left over. If Begin kept those two, they would shift
    // each group of the next text.
    const std::uint8_t stray[] = {'x', 'y', 'z', 'w', 'v'};
    encoder.Encode(stray, sizeof stray);

    text.clear();
    encoder.Begin(sink);
    encoder.Encode(reinterpret_cast<const std::uint8_t*>("abc"), 3);
    // A null pointer with a count of zero must be accepted and must not disturb the text.
    encoder.Encode(nullptr, 0);
    encoder.Finish();
    EXPECT_EQ(text, "YWJj\n");
}

// A sink without captures receives its state through the context pointer handed to Begin. The
// input arrives in 1024 calls of 1024 bytes, and as 1024 is not a multiple of 3, groups run across
// the calls. Fewer than 1000 sink calls means that output is gathered over several Encode calls.
TEST(Base64Encoding, SinkGetsItsContextAndLargeFilesInFewCalls) {
    struct Collector {
        std::string text;
        int calls = 0;
    } collector;
    CBase64Encoder encoder;
    encoder.Begin(
        [](const char* chars, std::size_t count, void* context) {
            auto* c = static_cast<Collector*>(context);
            c->text.append(chars, count);
            ++c->calls;
        },
        &collector);
    const std::string bytes(1 << 20, '\x5a');
    for (std::size_t at = 0; at < bytes.size(); at += 1024) {
        encoder.Encode(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at, 1024);
    }
    encoder.Finish();
    EXPECT_EQ(collector.text, EncodePieces(bytes));
    EXPECT_LT(collector.calls, 1000);
}

// --- Decoding ---

TEST_F(Base64Decoding, WhitespaceAndForeignCharactersAreSkipped) {
    EXPECT_EQ(Decode("Y W\r\nJ\tj\n"), "abc");
    m_sink.writes.clear();
    // The hyphen is a digit in the URL form of base64 but is foreign here. The two bytes above
    // 0x7F are negative where char is signed, so they also test how the decoder classifies a
    // character.
    EXPECT_EQ(Decode("*Y-W.J!j\xc3\xa9~"), "abc");
}

// The pad stops decoding inside the same call: the second line is ignored, and so is the later
// Decode. Only Begin makes the decoder active again.
TEST_F(Base64Decoding, PadEndsTheDataUntilTheNextBegin) {
    m_decoder.Begin(m_sink);
    const std::string text = "YQ==\nYWJj\n";
    m_decoder.Decode(text.data(), text.size());
    EXPECT_FALSE(m_decoder.IsActive());
    m_decoder.Decode("YWJj", 4);
    m_decoder.Flush();
    EXPECT_EQ(m_sink.All(), "a");

    m_sink.writes.clear();
    EXPECT_EQ(Decode("YWI="), "ab");
}

// A pad in one of the first three places is used as the digit 63, and only one in the fourth place
// ends the data. So A=AA is 0, 63, 0, 0, giving 03 F0 00, while A=== gives the single byte 03,
// because a pad in the third place as well leaves one byte to write.
TEST_F(Base64Decoding, PadBeforeTheLastPlaceCountsAsSixtyThree) {
    const std::pair<std::string, std::string> cases[] = {
        {"=AAA", std::string("\xfc\x00\x00", 3)}, {"A=AA", std::string("\x03\xf0\x00", 3)},
        {"AA=A", std::string("\x00\x0f\xc0", 3)}, {"A===", std::string("\x03", 1)},
        {"AA==", std::string("\x00", 1)},
    };
    for (const auto& [text, bytes] : cases) {
        m_sink.writes.clear();
        EXPECT_EQ(Decode(text), bytes) << text;
    }
}

// Two or three characters without their pad are dropped rather than guessed at, and a line feed
// between them does not count towards the group.
TEST_F(Base64Decoding, IncompleteLastGroupGivesNothing) {
    EXPECT_EQ(Decode("YWJjYQ"), "abc");
    m_sink.writes.clear();
    EXPECT_EQ(Decode("YWJjY\nWJ"), "abc");
}

// Flush ends the text as well: what follows it is ignored until the next Begin.
TEST_F(Base64Decoding, NothingIsDecodedBeforeBeginOrAfterFlush) {
    m_decoder.Decode("YWJj", 4);
    m_decoder.Flush();
    EXPECT_EQ(m_sink.attempts, 0);
    EXPECT_EQ(Decode("YWJj"), "abc");
    m_decoder.Decode("YWJj", 4);
    m_decoder.Flush();
    EXPECT_EQ(m_sink.All(), "abc");
}

// A block goes out as soon as its 256th byte is decoded, without waiting for more, and Flush
// writes only the remainder: 1000 bytes are three blocks and then 232. With nothing left, Flush
// makes no empty write, as the sizes 256 and 0 show.
TEST_F(Base64Decoding, BytesAreWrittenInBlocksOf256) {
    struct Case {
        std::size_t size;
        std::vector<std::size_t> writesBeforeFlush;
        std::vector<std::size_t> writesAfterFlush;
    };
    const Case cases[] = {
        {255, {}, {255}},
        {256, {256}, {256}},
        {257, {256}, {256, 1}},
        {1000, {256, 256, 256}, {256, 256, 256, 232}},
        {0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        RecordingSink sink;
        std::string bytes(c.size, '\x77');
        const std::string text = EncodePieces(bytes);
        CBase64Decoder decoder;
        decoder.Begin(sink);
        decoder.Decode(text.data(), text.size());
        std::vector<std::size_t> sizes;
        for (const std::string& w : sink.writes) {
            sizes.push_back(w.size());
        }
        EXPECT_EQ(sizes, c.writesBeforeFlush);
        decoder.Flush();
        sizes.clear();
        for (const std::string& w : sink.writes) {
            sizes.push_back(w.size());
        }
        EXPECT_EQ(sizes, c.writesAfterFlush);
        EXPECT_EQ(sink.All(), bytes);
    }
}

// The first block of 256 bytes fails five times, each followed by a pause of 100 ms, and then goes
// through. The other 44 bytes follow at Flush.
TEST_F(Base64Decoding, FailedWritesAreRetriedAndRecoverWithoutLoss) {
    m_sink.failuresLeft = 5;
    const std::string bytes(300, 'q');
    EXPECT_EQ(Decode(EncodePieces(bytes)), bytes);
    EXPECT_FALSE(m_decoder.Failed());
    EXPECT_EQ(g_pauses, std::vector<std::chrono::milliseconds>(5, std::chrono::milliseconds(100)));
}

TEST_F(Base64Decoding, LostBytesAreReportedAndTheRestOfTheTextStillDecodes) {
    m_sink.failuresLeft = 1000;
    const std::string bytes(1000, 'q');
    // The length of 1000 is one more than a multiple of 3, so the encoded data ends in pads and
    // the trailing words lie behind them.
    const std::string text = EncodePieces(bytes) + "trailing text after the data";
    m_decoder.Begin(m_sink);
    m_decoder.Decode(text.data(), text.size());
    EXPECT_TRUE(m_decoder.Failed());
    EXPECT_EQ(m_decoder.ErrorNumber(), ENOSPC);
    EXPECT_EQ(m_decoder.Error(), "No space left on device");
    m_decoder.Flush();
    // 17 attempts for the first block; the spoilt file gets no further writes.
    EXPECT_EQ(m_sink.attempts, 17);
    EXPECT_EQ(g_pauses.size(), 16u);

    // A new Begin clears the failure and its message, so one lost file does not spoil the next.
    m_sink.failuresLeft = 0;
    EXPECT_EQ(Decode("YWJj"), "abc");
    EXPECT_FALSE(m_decoder.Failed());
    EXPECT_TRUE(m_decoder.Error().empty());
}

TEST_F(Base64Decoding, RandomFilesComeBackUnchangedWhateverThePieces) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 200; ++round) {
        // The first four rounds take the sizes 0 to 3, so the empty input and each kind of last
        // group are sure to occur. The fixed seed repeats the same inputs on each run.
        std::size_t size = round < 4 ? static_cast<std::size_t>(round) : random() % 2001;
        std::string bytes(size, '\0');
        for (char& b : bytes) {
            b = static_cast<char>(random());
        }
        std::vector<std::size_t> pieces;
        for (std::size_t left = size; left > 0;) {
            // A piece may be zero, which mixes empty calls in, and the minimum keeps the sum
            // within the input as EncodePieces needs.
            std::size_t piece = std::min<std::size_t>(left, random() % 80);
            pieces.push_back(piece);
            left -= piece;
        }
        const std::string text = EncodePieces(bytes, pieces);
        ASSERT_EQ(text, EncodePieces(bytes)) << size;

        RecordingSink sink;
        CBase64Decoder decoder;
        decoder.Begin(sink);
        for (std::size_t at = 0; at < text.size();) {
            std::size_t piece = std::min<std::size_t>(text.size() - at, random() % 100);
            decoder.Decode(text.data() + at, piece);
            at += piece;
        }
        decoder.Flush();
        ASSERT_EQ(sink.All(), bytes) << "size " << size;
        ASSERT_FALSE(decoder.Failed());
    }
}

// --- Writing with retries ---

TEST(WriteFileRetry, ShortWritesAreContinuedUntilEverythingIsWritten) {
    RecordingSink sink;
    // Ten bytes at three a call take four writes: 3, 3, 3 and 1.
    sink.perCall = 3;
    const std::string bytes = "0123456789";
    EXPECT_EQ(WriteFileRetry(sink, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                             bytes.size(), nullptr),
              10u);
    EXPECT_EQ(sink.All(), bytes);
    EXPECT_EQ(sink.writes.size(), 4u);
}

// Progress does not renew the allowance. Calls 1 to 10 and 12 to 18 fail, which makes 17 failures
// in 18 calls, and the last is followed by no pause, hence 16. The return value is the 3 bytes
// that did get out, and errno still holds the sink's error.
TEST(WriteFileRetry, RetriesAreCountedOverTheWholeCall) {
    // Fails 10 times, takes 3 bytes, fails again: the 7th failure after that is the 17th.
    struct StutteringSink : platform::ByteSink {
        int calls = 0;
        std::ptrdiff_t Write(const std::uint8_t*, std::size_t) override {
            ++calls;
            if (calls == 11) {
                return 3;
            }
            errno = EIO;
            return -1;
        }
    } sink;
    int pauses = 0;
    // The pause callback is a lambda without captures, so it reaches the local counter through a
    // static pointer.
    static int* s_pauses;
    s_pauses = &pauses;
    const std::uint8_t bytes[8] = {};
    errno = 0;
    EXPECT_EQ(
        WriteFileRetry(sink, bytes, sizeof bytes, [](std::chrono::milliseconds) { ++*s_pauses; }),
        3u);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(sink.calls, 18);
    EXPECT_EQ(pauses, 16);
}

// A sink that returns 0 reports no error of its own, so the caller is to find EIO. The limit is
// the same 17 attempts as for real failures.
TEST(WriteFileRetry, WriteThatTakesNothingCountsAsAFailureInsteadOfLoopingForever) {
    struct StuckSink : platform::ByteSink {
        int calls = 0;
        std::ptrdiff_t Write(const std::uint8_t*, std::size_t) override {
            ++calls;
            return 0;
        }
    } sink;
    const std::uint8_t bytes[4] = {};
    EXPECT_EQ(WriteFileRetry(sink, bytes, sizeof bytes, nullptr), 0u);
    EXPECT_EQ(sink.calls, 17);
    EXPECT_EQ(errno, EIO);
}

}  // namespace
