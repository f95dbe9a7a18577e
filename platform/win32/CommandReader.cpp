#include "CommandReader.h"

#include <SDL2/SDL_events.h>
#include <fcntl.h>
#include <malloc.h>
#include <stb_image_write.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "InputState.h"
#include "WindowTable.h"
#include "winbase.h"
#include "winuser.h"
#include "zkplatform/ZkClock.h"
#include "zktest/ZkTestClock.h"
#include "zktest/ZkTestCommands.h"
#include "zktest/ZkTestD3D.h"
#include "zktest/ZkTestInput.h"

namespace {

enum class Verb { Key, Tap, Text, Mouse, Button, Wheel, Close, Frames, Wait, Clock, Screenshot, Objects };

struct Syntax {
  const char* name;
  Verb verb;
  // One letter each: n a number in [low, high]; p a coordinate, a number in [low, high] or a
  // share "<part>/<whole>" of the client area; w one of the two `words`; r the rest.
  const char* arguments;
  long low;
  long high;
  const char* usage;
  const char* words[2] = {"down", "up"};
};

// The wheel's delta (120 a notch) travels as a signed 16-bit value.
constexpr long kMaxNotches = std::numeric_limits<SHORT>::max() / WHEEL_DELTA;

constexpr Syntax kCommands[] = {
    {"key", Verb::Key, "nw", 0, 255, "key <dik> down|up"},
    {"tap", Verb::Tap, "n", 0, 255, "tap <dik>"},
    {"text", Verb::Text, "r", 0, 0, "text <utf8>"},
    {"mouse", Verb::Mouse, "pp", std::numeric_limits<SHORT>::min(), std::numeric_limits<SHORT>::max(),
     "mouse <x>[/<width>] <y>[/<height>]"},
    {"button", Verb::Button, "nw", 0, 2, "button <0|1|2> down|up"},
    {"wheel", Verb::Wheel, "n", -kMaxNotches, kMaxNotches, "wheel <notches>"},
    {"close", Verb::Close, "", 0, 0, "close"},
    {"frames", Verb::Frames, "n", 0, 1000000000, "frames <n>"},
    {"wait", Verb::Wait, "n", 0, 1000000000, "wait <ms>"},
    {"clock", Verb::Clock, "w", 0, 0, "clock stop|go", {"stop", "go"}},
    {"screenshot", Verb::Screenshot, "r", 0, 0, "screenshot <file.png>"},
    {"objects", Verb::Objects, "r", 0, 0, "objects <file.txt>"},
};

// The lines of an objects report, one a count of what the Direct3D back ends hold.
constexpr std::pair<const char*, size_t ZkTestD3DBackendObjects::*> kObjectCounts[] = {
    {"textures", &ZkTestD3DBackendObjects::textures},
    {"depthBuffers", &ZkTestD3DBackendObjects::depthBuffers},
    {"buffers", &ZkTestD3DBackendObjects::buffers},
    {"shaderObjects", &ZkTestD3DBackendObjects::shaderObjects},
    {"linkedPrograms", &ZkTestD3DBackendObjects::linkedPrograms},
    {"fixedFunctionPrograms", &ZkTestD3DBackendObjects::fixedFunctionPrograms},
    {"mixedPrograms", &ZkTestD3DBackendObjects::mixedPrograms},
    {"translatedShaders", &ZkTestD3DBackendObjects::translatedShaders},
};

struct Command {
  Verb verb = Verb::Close;
  long numbers[2] = {};
  long wholes[2] = {};  // for a coordinate given as a share: what the number is a share of; else 0
  bool firstWord = false;  // the first of the command's two words ("down", "stop") was given
  std::string rest;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Trimmed(const std::string& line) {
  size_t first = 0, end = line.size();
  while (first < end && IsBlank(line[first])) ++first;
  while (end > first && IsBlank(line[end - 1])) --end;
  return line.substr(first, end - first);
}

// The word starting at `at`, which moves past it and the blanks after it.
std::string NextWord(const std::string& line, size_t& at) {
  const size_t start = at;
  while (at < line.size() && !IsBlank(line[at])) ++at;
  const std::string word = line.substr(start, at - start);
  while (at < line.size() && IsBlank(line[at])) ++at;
  return word;
}

// Decimal, or hexadecimal after "0x" as key codes are usually written.
bool ParseNumber(const std::string& word, long low, long high, long& value) {
  const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
  const char* first = word.data() + (hex ? 2 : 0);
  const char* last = word.data() + word.size();
  const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
  return error == std::errc() && end == last && first != last && value >= low && value <= high;
}

// A coordinate: a number in [low, high], or "<part>/<whole>" with 0 <= part <= whole, whole
// at least 1 and at most `high`; `whole` is then set, else left 0.
bool ParseCoordinate(const std::string& word, long low, long high, long& value, long& whole) {
  const size_t slash = word.find('/');
  if (slash == std::string::npos) return ParseNumber(word, low, high, value);
  return ParseNumber(word.substr(slash + 1), 1, high, whole) &&
         ParseNumber(word.substr(0, slash), 0, whole, value);
}

// The command on a trimmed, non-blank line; the reason in `error` when there is none.
bool Parse(const std::string& line, Command& command, std::string& error) {
  size_t at = 0;
  const std::string name = NextWord(line, at);
  const Syntax* syntax = nullptr;
  for (const Syntax& candidate : kCommands)
    if (name == candidate.name) syntax = &candidate;
  if (!syntax) {
    error = "unknown command";
    return false;
  }
  command.verb = syntax->verb;
  error = std::string("expects ") + syntax->usage;
  int number = 0;
  for (const char* argument = syntax->arguments; *argument; ++argument) {
    if (*argument == 'r') {
      command.rest = line.substr(at);
      at = line.size();
      if (command.rest.empty()) return false;
      continue;
    }
    const std::string word = NextWord(line, at);
    if (*argument == 'n' && !ParseNumber(word, syntax->low, syntax->high, command.numbers[number++]))
      return false;
    if (*argument == 'p') {
      if (!ParseCoordinate(word, syntax->low, syntax->high, command.numbers[number], command.wholes[number]))
        return false;
      ++number;
    }
    if (*argument == 'w') {
      if (word != syntax->words[0] && word != syntax->words[1]) return false;
      command.firstWord = word == syntax->words[0];
    }
  }
  if (at != line.size()) return false;
  error.clear();
  return true;
}

// Typed text in pieces that each fit one text event, never cutting a character in two.
bool TypeText(HWND window, const std::string& text) {
  constexpr size_t kPiece = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
  for (size_t at = 0; at < text.size();) {
    size_t end = std::min(text.size(), at + kPiece);
    while (end < text.size() && end > at && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    if (end == at || !ZkTestInputText(window, text.substr(at, end - at).c_str())) return false;
    at = end;
  }
  return true;
}

// A coordinate in client pixels: as given, or its share of the client area's `extent`, to the
// nearest pixel.
int ClientPixel(long number, long whole, long extent) {
  return static_cast<int>(whole ? (number * extent + whole / 2) / whole : number);
}

BOOL MovePointer(HWND window, const Command& command) {
  RECT client = {};
  GetClientRect(window, &client);
  const int x = ClientPixel(command.numbers[0], command.wholes[0], client.right - client.left);
  const int y = ClientPixel(command.numbers[1], command.wholes[1], client.bottom - client.top);
  POINT cursor = {};
  GetCursorPos(&cursor);
  ScreenToClient(window, &cursor);
  return ZkTestInputMouseMove(window, x, y, x - cursor.x, y - cursor.y);
}

// Sends a window command; an empty result, or the reason it was refused.
std::string SendToWindow(const Command& command, HWND window) {
  const int first = static_cast<int>(command.numbers[0]);
  switch (command.verb) {
    case Verb::Key:
    case Verb::Tap:
      return ZkTestInputKey(window, static_cast<BYTE>(first), command.verb == Verb::Tap || command.firstWord)
                 ? ""
                 : "no key has that code";
    case Verb::Text: return TypeText(window, command.rest) ? "" : "the window did not take it";
    case Verb::Mouse:
      return MovePointer(window, command) ? "" : "the window did not take it";
    case Verb::Button:
      return ZkTestInputMouseButton(window, first, command.firstWord, 1) ? "" : "the window did not take it";
    case Verb::Wheel: return ZkTestInputMouseWheel(window, first) ? "" : "the window did not take it";
    case Verb::Close: return ZkTestInputClose(window) ? "" : "the window did not take it";
    default: return "not a window command";
  }
}

// The window input goes to: the one with the focus, or else the newest, which is given it
// first. Null while there is no window.
HWND InputWindow() {
  WindowTable& table = WindowTable::Instance();
  if (HWND focused = table.Foreground()) return focused;
  HWND newest = table.Newest();
  if (newest) ZkTestInputFocus(newest, TRUE);
  return newest;
}

void Echo(const std::string& line, const std::string& refusal) {
  if (refusal.empty())
    std::fprintf(stderr, "zk-commands: %s\n", line.c_str());
  else
    std::fprintf(stderr, "zk-commands: %s refused: %s\n", line.c_str(), refusal.c_str());
}

bool EndsInPng(const std::string& file) {
  constexpr char kExtension[] = ".png";
  constexpr size_t kLength = sizeof kExtension - 1;
  return file.size() >= kLength && strcasecmp(file.c_str() + file.size() - kLength, kExtension) == 0;
}

void AppendBytes(void* context, void* data, int size) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  static_cast<std::vector<uint8_t>*>(context)->insert(static_cast<std::vector<uint8_t>*>(context)->end(), bytes,
                                                      bytes + size);
}

// Writes all of `bytes` to a new file; the reason when it fails (the file is then removed).
std::string WriteNewFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Non-blocking, so that a FIFO lying in the way fails instead of waiting for a reader.
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
  if (file < 0) return std::strerror(errno);
  std::string failure;
  for (size_t written = 0; written < bytes.size() && failure.empty();) {
    const ssize_t count = write(file, bytes.data() + written, bytes.size() - written);
    if (count > 0)
      written += static_cast<size_t>(count);
    else if (count < 0 && errno != EINTR)
      failure = std::strerror(errno);
  }
  if (close(file) != 0 && failure.empty()) failure = std::strerror(errno);
  if (!failure.empty()) unlink(path.c_str());
  return failure;
}

// Writes the file under a temporary name and renames it, so that a reader waiting for it sees it
// appear whole or not at all; the reason when it fails.
std::string WriteWholeFile(const std::string& file, const std::vector<uint8_t>& bytes) {
  const std::string temporary = file + ".partial";
  std::string failure = WriteNewFile(temporary, bytes);
  if (failure.empty() && rename(temporary.c_str(), file.c_str()) != 0) {
    failure = std::strerror(errno);
    unlink(temporary.c_str());
  }
  return failure;
}

// Echoes a file command that could not write its file.
void ReportFailure(const char* command, const std::string& file, const std::string& failure) {
  if (!failure.empty())
    std::fprintf(stderr, "zk-commands: %s %s failed: %s\n", command, file.c_str(), failure.c_str());
}

}  // namespace

CommandReader& CommandReader::Instance() {
  static CommandReader reader;
  return reader;
}

void CommandReader::Poll() {
  // In a normal run this is the whole cost of the reader.
  if (m_started.load(std::memory_order_acquire) && !m_reading.load(std::memory_order_acquire)) return;
  if (!m_started.load(std::memory_order_acquire)) OpenFromEnvironment();
  std::lock_guard<std::mutex> guard(m_lock);
  m_inputHold.BeginPass();
  while (m_reading && !Holding()) {
    if (m_tapHeld) {
      ZkTestInputKey(m_tapWindow, m_tapKey, FALSE);
      m_tapHeld = false;
      m_inputHold.Start(InputState::Reader::Keyboard, HoldMicroseconds());
      continue;
    }
    StandStillForTap(false);
    std::string line;
    bool overlong = false;
    if (!m_lineWaitingForWindow.empty())
      line.swap(m_lineWaitingForWindow);
    else if (!m_source.NextLine(line, overlong))
      return;
    if (overlong) {
      Echo(line + "...", "longer than " + std::to_string(CommandSource::kMaxLineBytes) + " bytes");
      continue;
    }
    const Outcome outcome = Run(line);
    if (outcome == Outcome::WaitForWindow) m_lineWaitingForWindow = line;
    if (outcome != Outcome::Done) return;
  }
}

void CommandReader::OpenFromEnvironment() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_started) return;
    m_started = true;
    const char* path = std::getenv("ZK_COMMANDS");
    if (!path || !*path) return;
    OpenLocked(path);
    if (m_reading) return;
  }
  // Without its commands a program run headless would wait for them for ever.
  std::fprintf(stderr,
               "zk-commands: ZK_COMMANDS must name a command file or FIFO that can be read (or be "
               "unset to play by hand), so the program ends with exit status 1.\n");
  ExitProcess(1);
}

bool CommandReader::Open(const char* path) {
  std::lock_guard<std::mutex> guard(m_lock);
  ResetLocked();
  OpenLocked(path);
  return m_reading;
}

void CommandReader::OpenLocked(const char* path) {
  std::string error;
  m_reading = m_source.Open(path, error);
  if (!m_reading) std::fprintf(stderr, "zk-commands: cannot read %s: %s\n", path, error.c_str());
}

void CommandReader::Feed(const char* text) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_started = true;
  m_source.Append(text);
  m_reading = true;
}

void CommandReader::Reset() {
  std::lock_guard<std::mutex> guard(m_lock);
  ResetLocked();
}

void CommandReader::ResetLocked() {
  m_started = true;
  m_reading = false;
  m_source.Close();
  m_lineWaitingForWindow.clear();
  m_resumeAtFrame = 0;
  m_resumeAtMicroseconds = 0;
  StopClock(false);
  m_screenshotFile.clear();
  m_objectsFile.clear();
  if (m_tapHeld) ZkTestInputKey(m_tapWindow, m_tapKey, FALSE);
  m_tapHeld = false;
  StandStillForTap(false);
  m_inputHold.Clear();
}

void CommandReader::StopClock(bool stop) {
  if (stop == m_clockStopped) return;
  m_clockStopped = stop;
  if (stop)
    ZkTestClockSetManual(ZkClockMicroseconds());
  else
    ZkTestClockGoOn();
}

void CommandReader::StandStillForTap(bool stand) {
  if (stand && !ZkTestClockIsManual()) {
    ZkTestClockSetManual(ZkClockMicroseconds());
    m_tapStoppedClock = true;
  } else if (!stand && m_tapStoppedClock) {
    m_tapStoppedClock = false;
    ZkTestClockGoOn();
  }
}

uint64_t CommandReader::HoldMicroseconds() const {
  if (!m_clockStopped && !m_tapStoppedClock) return ZkClockMicroseconds();
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

bool CommandReader::Holding() {
  return m_framesPresented < m_resumeAtFrame || ZkClockMicroseconds() < m_resumeAtMicroseconds ||
         !m_screenshotFile.empty() || !m_objectsFile.empty() ||
         m_inputHold.Holding(m_framesPresented, HoldMicroseconds());
}

CommandReader::Outcome CommandReader::Run(const std::string& text) {
  const std::string line = Trimmed(text);
  if (line.empty() || line[0] == '#') return Outcome::Done;
  Command command;
  std::string refusal;
  if (!Parse(line, command, refusal)) {
    Echo(line, refusal);
    return Outcome::Done;
  }
  switch (command.verb) {
    case Verb::Frames: m_resumeAtFrame = m_framesPresented + command.numbers[0]; break;
    case Verb::Wait:
      if (m_clockStopped)
        ZkTestClockAdvance(static_cast<uint64_t>(command.numbers[0]) * 1000);
      else
        m_resumeAtMicroseconds = ZkClockMicroseconds() + static_cast<uint64_t>(command.numbers[0]) * 1000;
      break;
    case Verb::Clock:
      StopClock(command.firstWord);
      break;
    case Verb::Screenshot:
      // The picture is always encoded as PNG; under another name it would pass for what it is not.
      if (!EndsInPng(command.rest))
        refusal = "a screenshot is PNG, so its name ends in .png";
      else if (ZkTestD3DGetBackend() == ZK_D3D_BACKEND_NULL)
        refusal = "the null back end draws nothing";
      else
        m_screenshotFile = PathOf(command.rest);
      break;
    case Verb::Objects:
      m_objectsFile = PathOf(command.rest);
      break;
    default: {
      HWND window = InputWindow();
      if (!window) return Outcome::WaitForWindow;
      // The clock stands from before the key goes down, so that no frame sees it held for long.
      if (command.verb == Verb::Tap) StandStillForTap(true);
      refusal = SendToWindow(command, window);
      if (command.verb == Verb::Tap && refusal.empty()) {
        m_tapHeld = true;
        m_tapWindow = window;
        m_tapKey = static_cast<BYTE>(command.numbers[0]);
        // At least a frame, also for a program that reads its keys from messages only.
        m_resumeAtFrame = m_framesPresented + 1;
        m_inputHold.Start(InputState::Reader::Keyboard, HoldMicroseconds());
      }
      // Pressed and let go at once, a button would never be seen by a program that reads it.
      if (command.verb == Verb::Button && refusal.empty())
        m_inputHold.Start(InputState::Reader::Mouse, HoldMicroseconds());
    }
  }
  Echo(line, refusal);
  // Moves and buttons are measured from where the cursor is, which the pump updates only when
  // it translates the move.
  return command.verb == Verb::Mouse && refusal.empty() ? Outcome::EndOfPass : Outcome::Done;
}

bool CommandReader::ScreenshotDue() {
  if (!m_reading.load(std::memory_order_acquire)) return false;
  std::lock_guard<std::mutex> guard(m_lock);
  return !m_screenshotFile.empty();
}

std::string CommandReader::PathOf(const std::string& file) const {
  return file[0] == '/' ? file : m_source.Folder() + "/" + file;
}

void CommandReader::FramePresented(const ScreenPixels* shown) {
  std::string screenshot, objects;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_framesPresented;
    if (shown) screenshot = m_screenshotFile;
    objects = m_objectsFile;
  }
  // Written without the lock: the pump need not wait for the disk to find that it must wait.
  if (!objects.empty()) ReportFailure("objects", objects, WriteObjects(objects));
  if (!screenshot.empty()) ReportFailure("screenshot", screenshot, WriteScreenshot(*shown, screenshot));
  std::lock_guard<std::mutex> guard(m_lock);
  if (!objects.empty() && m_objectsFile == objects) m_objectsFile.clear();
  if (!screenshot.empty() && m_screenshotFile == screenshot) m_screenshotFile.clear();
}

std::string CommandReader::WriteObjects(const std::string& file) {
  // The heap first, so that the report's own text is not in it.
  const size_t heap = mallinfo2().uordblks;
  ZkTestD3DBackendObjects objects = {};
  ZkTestD3DGetBackendObjects(&objects);
  std::string text;
  for (const auto& [name, count] : kObjectCounts)
    text += std::string(name) + " " + std::to_string(objects.*count) + "\n";
  text += "heap " + std::to_string(heap) + "\n";
  return WriteWholeFile(file, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string CommandReader::WriteScreenshot(const ScreenPixels& shown, const std::string& file) {
  const size_t rowBytes = static_cast<size_t>(shown.width) * 4;
  if (shown.width == 0 || shown.height == 0 || shown.rgba.size() != rowBytes * shown.height ||
      rowBytes > static_cast<size_t>(std::numeric_limits<int>::max()))
    return "the picture could not be read back";
  std::vector<uint8_t> png;
  if (!stbi_write_png_to_func(AppendBytes, &png, static_cast<int>(shown.width), static_cast<int>(shown.height), 4,
                              shown.rgba.data(), static_cast<int>(rowBytes)))
    return "the picture could not be encoded";
  return WriteWholeFile(file, png);
}

BOOL ZkTestCommandsOpen(const char* path) {
  return path && CommandReader::Instance().Open(path) ? TRUE : FALSE;
}

void ZkTestCommandsFeed(const char* text) {
  if (text) CommandReader::Instance().Feed(text);
}

void ZkTestCommandsReset() { CommandReader::Instance().Reset(); }
