/*
 * Checks the server's sound list and its file-name rule with no real audio. RecordingStreamServer
 * overrides CreateStream to hand out RecordingStream objects it keeps owning, and records the kind
 * the server chose from each name. LoadStream picks the kind from the extension, calls
 * CreateStream, and links a sound that loaded into a doubly linked list; a stream's Release calls
 * back into UnlinkStream. Walk rebuilds the list from GetFirstStream, checking each back link and
 * the count. The last tests drive UpdateStreams by hand, then the server's own refill thread
 * across Deinit and Init.
 */
#include <chrono>
#include <cstring>
#include <thread>

#include "RecordingStream.h"
#include "SoundServerFixture.h"

namespace {

// Source label of the server's loading lines in the log.
const std::string kFunctions = "QmrSoundFunctions";

// A server whose sound objects are recording streams; each unlinks itself through the server
// when released, as every sound object does.
class RecordingStreamServer : public CTonaris {
 public:
  using CTonaris::CTonaris;
  // The derived destructor body runs before `made` is destroyed, so stopping the thread here keeps
  // it from updating streams that are already freed.
  ~RecordingStreamServer() override { StopSoundThread(); }

  // Owns every stream ever made, released or not, so pointers handed to the server and read
  // through Made stay valid for the whole test.
  std::vector<std::unique_ptr<RecordingStream>> made;
  std::vector<StreamKind> kinds;
  // When set, each CreateStream reports failure, yet its stream is still made and kept in `made`.
  bool nextFails = false;

  RecordingStream* Made(size_t i) const { return made.at(i).get(); }

 protected:
  // The name and flags are ignored; only the kind the server chose is recorded.
  TonarisStream* CreateStream(StreamKind kind, const char*, UINT, UINT& success) override {
    made.push_back(std::make_unique<RecordingStream>());
    kinds.push_back(kind);
    // Release unlinks through the server, but the object stays owned by `made`.
    made.back()->onRelease = [this](RecordingStream* stream) { UnlinkStream(stream); };
    success = nextFails ? 0 : 1;
    return made.back().get();
  }
};

class SoundListTest : public SoundServerFixture {
 protected:
  void SetUp() override {
    SoundServerFixture::SetUp();
    // Replaces the fixture's server with the recording one before Init, so every load goes through
    // the override above.
    m_server = MakeServer<RecordingStreamServer>();
    TonarisConfig config = Config(2);
    ASSERT_EQ(m_server->Init(&config), 1u);
  }

  TonarisStream* Load(const char* name) {
    TonarisStream* stream = nullptr;
    // Every name used with this helper is expected to load.
    EXPECT_EQ(m_server->LoadStream(name, &stream, 4), 1u) << name;
    return stream;
  }

  // The list from its head, checking each back link on the way.
  std::vector<TonarisStream*> Walk() const {
    std::vector<TonarisStream*> order;
    TonarisStream* previous = nullptr;
    for (TonarisStream* s = m_server->GetFirstStream(); s; s = s->GetNext()) {
      // Each node's back link must name the node visited just before it, and null for the head.
      EXPECT_EQ(s->GetPrevious(), previous);
      order.push_back(s);
      previous = s;
    }
    // The server's own count must match the nodes reached, so a node dropped from the chain but
    // still counted shows up here.
    EXPECT_EQ(order.size(), m_server->GetNumberOfStreams());
    return order;
  }

  RecordingStreamServer* m_server = nullptr;
};

// Any non-null value serves here; it is never dereferenced and only shows whether LoadStream wrote
// the out pointer.
TonarisStream* const kUntouched = reinterpret_cast<TonarisStream*>(0x5A5A);

struct NameCase {
  std::string name;
  UINT result;
  // The expected log is the loading line, plus this line when it is not null.
  const char* ending;           // the line after "- Loading Stream", or null for none
  // True when LoadStream must leave the out pointer as it was, which happens for unknown
  // extensions.
  bool outUntouched;
  CTonaris::StreamKind kind;    // when made
};

}  // namespace

// A name of no kind the server plays is said, since the game's log sends its reader here.
const char kUnknownKind[] = "ERROR! - Unknown Sound File Kind, Only ogg, wav And mp3 Are Played\n";

TEST_F(SoundListTest, NamesThroughTheExtensionRule) {
  // 251 characters and ".ogg" make 255, the longest name that still loads; the 256-character case
  // fails.
  const std::string longest = std::string(251, 'a') + ".ogg";  // 255 characters
  const NameCase cases[] = {
      {"music.OGG", 1, "  - DONE\n", false, CTonaris::kOggStream},
      {"sounds\\step.wav", 1, "  - DONE\n", false, CTonaris::kWaveStream},
      {"track.mp3", 1, "  - DONE\n", false, CTonaris::kMp3Stream},
      {".hidden.ogg", 1, "  - DONE\n", false, CTonaris::kOggStream},
      {"music.oggvorbis", 0, kUnknownKind, true, {}},  // the whole extension counts
      {longest, 1, "  - DONE\n", false, CTonaris::kOggStream},
      {"a.ogg", 0, "  - FAILED\n", false, {}},
      {"", 0, "  - FAILED\n", false, {}},
      {std::string(252, 'a') + ".ogg", 0, "  - FAILED\n", false, {}},  // 256 characters
      {"song.flac", 0, kUnknownKind, true, {}},
      {"dir.x/a.ogg", 1, "  - DONE\n", false, CTonaris::kOggStream},  // folders' dots do not count
      {"..\\sounds\\step.wav", 1, "  - DONE\n", false, CTonaris::kWaveStream},
      {"mod.v2\\music", 0, kUnknownKind, true, {}},
      {"music.ogg.bak", 0, kUnknownKind, true, {}},
      {"music.og", 0, kUnknownKind, true, {}},
      {"noextension", 0, kUnknownKind, true, {}},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Counts taken before the call, so each case is checked on its own part of the log and its own
    // streams.
    const size_t madeBefore = m_server->made.size();
    const size_t logBefore = LogBody().size();
    TonarisStream* out = kUntouched;
    EXPECT_EQ(m_server->LoadStream(c.name.c_str(), &out, 36), c.result);
    const std::string logged = LogBody().substr(logBefore);
    std::string expected = Line(kFunctions, "- Loading Stream: " + c.name + " With Flags: 36\n");
    if (c.ending) expected += Line(kFunctions, c.ending);
    EXPECT_EQ(logged, expected);
    if (c.outUntouched) {
      EXPECT_EQ(out, kUntouched);
    } else if (c.result) {
      ASSERT_EQ(m_server->made.size(), madeBefore + 1);
      EXPECT_EQ(out, m_server->made.back().get());
      EXPECT_EQ(m_server->kinds.back(), c.kind);
    } else {
      EXPECT_EQ(out, nullptr);
    }
    // A refused name never reaches CreateStream, whether the refusal is by kind or by length.
    if (!c.result) {
      EXPECT_EQ(m_server->made.size(), madeBefore);
    }
  }

  char name[] = "dir.x/a.ogg";
  EXPECT_STREQ(CTonaris::GetStreamExtension(name), "ogg");
  // The extension is found without changing the caller's buffer.
  EXPECT_STREQ(name, "dir.x/a.ogg");
  char noDot[] = "dir/.ogg";  // a '.' in the first place does not count
  EXPECT_EQ(CTonaris::GetStreamExtension(noDot), nullptr);
}

TEST_F(SoundListTest, NothingLoadsBeforeInit) {
  CTonaris* fresh = MakeServer<RecordingStreamServer>();
  TonarisStream* out = kUntouched;
  // Before Init the load is refused and the out pointer is left untouched, only the log saying
  // why.
  EXPECT_EQ(fresh->LoadStream("music.ogg", &out, 4), 0u);
  EXPECT_EQ(out, kUntouched);
  EXPECT_TRUE(LogBody().find(Line(kFunctions, "- Tonaris Has Not Been Initialized\n")) !=
              std::string::npos);
}

// Missing Ogg and MP3 files are refused by their objects; wave sounds are not built yet.
TEST_F(SoundListTest, MissingFilesFailToLoad) {
  // A plain server makes real sound objects, so missing files reach them and are refused there.
  CTonaris* plain = MakeServer();
  TonarisConfig config = Config(2);
  ASSERT_EQ(plain->Init(&config), 1u);
  for (const char* name : {"music.ogg", "step.wav", "track.mp3"}) {
    TonarisStream* out = kUntouched;
    EXPECT_EQ(plain->LoadStream(name, &out, 4), 0u);
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(plain->GetFirstStream(), nullptr);
  EXPECT_EQ(plain->GetNumberOfStreams(), 0u);
  const std::string body = LogBody();
  // Each search starts from the previous match, so the wave object's refusal and the server's
  // FAILED line must come in this order after the wave's loading line.
  const size_t loading = body.find(Line(kFunctions, "- Loading Stream: step.wav With Flags: 4\n"));
  ASSERT_NE(loading, std::string::npos) << body;
  const size_t refused = body.find(Line("Wave", "ERROR! - Can't Load Voce\n"), loading);
  ASSERT_NE(refused, std::string::npos) << body;
  EXPECT_NE(body.find(Line(kFunctions, "  - FAILED\n"), refused), std::string::npos) << body;
  // Each says why.
  for (const auto& [source, name] : {std::pair{"Ogg", "music.ogg"}, std::pair{"Mp3", "track.mp3"},
                                     std::pair{"QmrSoundVoiceManager", "step.wav"}})
    EXPECT_NE(body.find(Line(source, std::string("ERROR! - Can't Open File: ") + name +
                                         " (No such file or directory)\n")),
              std::string::npos)
        << body;
}

TEST_F(SoundListTest, SoundsLinkInLoadOrderAndUnlinkFromTheMiddleAndTheHead) {
  TonarisStream* first = Load("first.ogg");
  TonarisStream* second = Load("second.wav");
  TonarisStream* third = Load("third.mp3");
  // Sounds are appended at the tail in load order.
  EXPECT_EQ(Walk(), (std::vector<TonarisStream*>{first, second, third}));

  // Releasing the middle sound joins its neighbours directly.
  second->Release();
  EXPECT_EQ(Walk(), (std::vector<TonarisStream*>{first, third}));
  EXPECT_EQ(first->GetNext(), third);
  EXPECT_EQ(third->GetPrevious(), first);

  first->Release();
  EXPECT_EQ(Walk(), (std::vector<TonarisStream*>{third}));
  EXPECT_EQ(m_server->GetFirstStream(), third);

  // Unlinking what is not in the list changes nothing.
  m_server->UnlinkStream(second);
  EXPECT_EQ(Walk(), (std::vector<TonarisStream*>{third}));

  third->Release();
  EXPECT_TRUE(Walk().empty());
  EXPECT_EQ(m_server->GetFirstStream(), nullptr);
  // After the list empties, a new load becomes the head again.
  TonarisStream* again = Load("again.ogg");
  EXPECT_EQ(Walk(), (std::vector<TonarisStream*>{again}));
}

TEST_F(SoundListTest, ASoundThatFailedIsUnlinkedAndReleased) {
  TonarisStream* kept = Load("kept.ogg");
  m_server->nextFails = true;
  TonarisStream* out = kUntouched;
  EXPECT_EQ(m_server->LoadStream("broken.ogg", &out, 4), 0u);
  EXPECT_EQ(out, nullptr);
  ASSERT_EQ(m_server->made.size(), 2u);
  // The server releases a sound that failed exactly once; it is also kept out of the list.
  EXPECT_EQ(m_server->Made(1)->releaseCalls, 1);
  EXPECT_EQ(Walk(), (std::vector<TonarisStream*>{kept}));
  const std::string body = LogBody();
  EXPECT_NE(body.find(Line(kFunctions, "- Loading Stream: broken.ogg With Flags: 4\n") +
                      Line(kFunctions, "  - FAILED\n")),
            std::string::npos);
}

TEST_F(SoundListTest, OnlyPlayingSoundsRefillAndNoneWhileStopped) {
  Load("playing.ogg");
  Load("idle.ogg");
  RecordingStream* playing = m_server->Made(0);
  RecordingStream* idle = m_server->Made(1);
  // Marks only this stream as played; `idle` stays unplayed.
  playing->played = 1;

  const int before = playing->updateCalls;
  EXPECT_EQ(m_server->UpdateStreams(), 1u);
  EXPECT_GT(playing->updateCalls, before);
  EXPECT_EQ(idle->updateCalls, 0);

  ASSERT_EQ(m_server->Stop(), 1u);
  const int stopped = playing->updateCalls;
  EXPECT_EQ(m_server->UpdateStreams(), 1u);
  // Even after the test clock has moved on, a stopped server refills nothing.
  ZkTestClockAdvance(1'000'000);
  EXPECT_EQ(m_server->UpdateStreams(), 1u);
  EXPECT_EQ(playing->updateCalls, stopped);

  ASSERT_EQ(m_server->Play(), 1u);
  EXPECT_EQ(m_server->UpdateStreams(), 1u);
  EXPECT_GT(playing->updateCalls, stopped);
  // After Play, refills resume for the played stream only.
  EXPECT_EQ(idle->updateCalls, 0);
}

TEST_F(SoundListTest, TheThreadRefillsOnItsOwnFromEachInitUntilItsDeinit) {
  Load("music.ogg");
  RecordingStream* stream = m_server->Made(0);
  stream->played = 1;
  // The thread's period runs on real time; a few seconds is many periods.
  const auto refilled = [stream](int calls) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (stream->updateCalls == calls && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return stream->updateCalls > calls;
  };
  EXPECT_TRUE(refilled(0));

  ASSERT_EQ(m_server->Deinit(), 1u);
  const int after = stream->updateCalls;
  // 300 ms with no new call shows that Deinit ended the refill thread.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(stream->updateCalls, after);
  // The sound stays in the list, and a server started again refills it on a new thread.
  EXPECT_EQ(m_server->GetNumberOfStreams(), 1u);
  TonarisConfig config = Config(2);
  ASSERT_EQ(m_server->Init(&config), 1u);
  EXPECT_TRUE(refilled(after));

  // It can still be released after the shutdown.
  ASSERT_EQ(m_server->Deinit(), 1u);
  // Release after Deinit still unlinks the stream, leaving the list empty.
  stream->Release();
  EXPECT_EQ(m_server->GetNumberOfStreams(), 0u);
}
