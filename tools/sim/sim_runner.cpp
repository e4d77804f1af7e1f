// zintar-sim's engine room: reads a script, runs the game in virtual time,
// writes the JSON document.

#include "tools/sim/sim_runner.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include "app/program.h"

namespace zintar::sim {

namespace {

using nlohmann::ordered_json;

// Turns a text script into settings and timed commands, plays them through the real program on a
// simulated platform, and reports the end result as JSON. ParseScript checks every line before
// anything runs, and the small converters take the line number so that a bad word becomes a
// ScriptError pointing at its line. RunScript then lets the program run to its end and only
// afterwards reads the state, the two windows and the platform's logs. Keys come out in the order
// they are assigned, because ordered_json keeps insertion order.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Accepts a whole decimal integer that fits T, with an optional minus. Trailing characters
// ("12x"), a leading plus, an empty word and an overflow all give false; out may already have been
// changed when trailing characters are the cause.
template <class T>
bool ParseInt(const std::string& s, T& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  if (*b == '+') return false;
  auto [ptr, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && ptr == e;
}

// Accepts 0 up to and including 2^50, which keeps times far below the 64-bit limit.
std::int64_t Time(int line, const std::string& s) {
  std::int64_t t = 0;
  if (!ParseInt(s, t) || t < 0 || t > (std::int64_t{1} << 50)) throw ScriptError(line, "bad time '" + s + "'");
  return t;
}

int Coord(int line, const std::string& s) {
  int v = 0;
  if (!ParseInt(s, v)) throw ScriptError(line, "bad number '" + s + "'");
  return v;
}

std::int64_t ParseStartTime(int line, const std::string& s) {
  // HH:MM:SS.mmm
  auto bad = [&] { return ScriptError(line, "bad start time '" + s + "'"); };
  // The length is tested first, so the fixed positions read here and below exist.
  if (s.size() != 12 || s[2] != ':' || s[5] != ':' || s[8] != '.') throw bad();
  // With digits assured, std::stoi cannot throw an exception of its own in place of a ScriptError.
  for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 9u, 10u, 11u})
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) throw bad();
  const int h = std::stoi(s.substr(0, 2)), m = std::stoi(s.substr(3, 2)), sec = std::stoi(s.substr(6, 2)),
            ms = std::stoi(s.substr(9, 3));
  if (h > 23 || m > 59 || sec > 59) throw bad();
  // Milliseconds since midnight: 01:02:03.004 gives 3723 seconds, so 3723004.
  return ((h * 60LL + m) * 60 + sec) * 1000 + ms;
}

// Takes "Ctrl+" with one capital letter, or F1 to F12. F12 becomes kF1 + 11; F0, F13 and "Ctrl+a"
// fall through to the error.
ShortCut ParseKey(int line, const std::string& s) {
  if (s.size() == 6 && s.compare(0, 5, "Ctrl+") == 0 && std::isupper(static_cast<unsigned char>(s[5])))
    return CtrlKey(s[5]);
  if (s.size() >= 2 && s[0] == 'F') {
    int n = 0;
    if (ParseInt(s.substr(1), n) && n >= 1 && n <= 12) return static_cast<ShortCut>(kF1 + n - 1);
  }
  throw ScriptError(line, "unknown key '" + s + "'");
}

// n counts the command word itself, so the message reports n - 1. The list must not be empty,
// since w[0] is named in the message.
void Expect(int line, const std::vector<std::string>& w, std::size_t n) {
  if (w.size() != n) throw ScriptError(line, "'" + w[0] + "' takes " + std::to_string(n - 1) + " argument(s)");
}

// Writes whole values as integers, so 3.0 appears as 3 while 2.5 stays a fraction. The limit of
// 9.0e15 lies below 2^53, where every integer is exact in a double; testing isfinite first keeps
// NaN and infinities away from the cast.
ordered_json Number(double v) {
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.0e15) return static_cast<std::int64_t>(v);
  return v;
}

ordered_json TimerJson(Window& w, const char* name) {
  Timer& t = w.Get<Timer>(name);
  return {{"interval", t.Interval()}, {"enabled", t.Enabled()}};
}

ordered_json MainJson(SimWindow& w) {
  ordered_json j;
  j["window"] = {{"left", w.Left()},
                 {"top", w.Top()},
                 {"width", w.Width()},
                 {"height", w.Height()},
                 {"alphaBlend", w.AlphaBlend()},
                 {"borderStyle", static_cast<int>(w.GetBorderStyle())}};
  j["Label2"] = w.Get<TextControl>("Label2").Text();
  j["Bstart"] = {{"visible", w.Get<Control>("Bstart").Visible()}};
  for (int k = 1; k <= kTargets; ++k) {
    Control& p = w.Get<Control>("Panel" + std::to_string(k));
    j["Panel" + std::to_string(k)] = {
        {"left", p.Left()}, {"top", p.Top()}, {"width", p.Width()}, {"height", p.Height()}, {"visible", p.Visible()}};
  }
  ordered_json timers;
  for (const char* t : {"Tweeker", "TweekerON", "size", "size2", "size3", "size4", "size5", "size6", "size7", "size8"})
    timers[t] = TimerJson(w, t);
  j["timers"] = timers;
  // Starting from an explicit object makes a window without menu items give {} instead of null.
  ordered_json menu = ordered_json::object();
  for (const auto& m : w.MenuItems()) menu[m->Design().name] = {{"checked", m->Checked()}, {"visible", m->Visible()}};
  j["menu"] = menu;
  return j;
}

ordered_json StatisticJson(SimWindow& w) {
  ordered_json j;
  for (const char* e :
       {"EditIn", "EditOut", "Editcaptured", "EditNONcaptured", "Editreaction", "EditreactionA", "STTPoint"})
    j[e] = w.Get<TextControl>(e).Text();
  for (const char* b : {"ProgressBarIN", "ProgressBarOut", "ProgressBarcaptured", "ProgressBarNONcaptured",
                        "PBreaction", "PBreactionAbsolute"})
    j[b] = w.Get<ProgressBar>(b).Position();
  j["Memo1"] = w.Get<Memo>("Memo1").Lines();
  j["Memo2"] = w.Get<Memo>("Memo2").Lines();
  for (int i = 1; i <= 10; ++i) {
    // An explicit array keeps a series without points as [] instead of null.
    ordered_json points = ordered_json::array();
    for (const auto& p : w.Get<ChartSeries>("Series" + std::to_string(i)).Points())
      points.push_back(ordered_json::array({Number(p.value), p.colour}));
    j["Series" + std::to_string(i)] = points;
  }
  j["window"] = {{"left", w.Left()}, {"top", w.Top()}, {"alphaBlend", w.AlphaBlend()}};
  return j;
}

template <class T, std::size_t N>
ordered_json Array(const std::array<T, N>& a) {
  ordered_json j = ordered_json::array();
  for (const auto& v : a) j.push_back(v);
  return j;
}

ordered_json StateJson(const GameState& s) {
  ordered_json j;
  j["Level"] = s.Level;
  j["NextTarget"] = s.NextTarget;
  j["Score"] = s.Score;
  j["HitCount"] = s.HitCount;
  j["MissCount"] = s.MissCount;
  j["SpawnCount"] = s.SpawnCount;
  j["CycleEstimate"] = s.CycleEstimate;
  j["PositionIndex"] = s.PositionIndex;
  j["CpuMHz"] = s.CpuMHz;
  j["Shrinking"] = Array(s.Shrinking.All());
  j["StampPending"] = Array(s.StampPending.All());
  j["AppearStamp"] = Array(s.AppearStamp.All());
  j["ReactionLog"] = Array(s.ReactionLog);
  j["HitTimeLog"] = Array(s.HitTimeLog);
  ordered_json pos = ordered_json::array();
  // Each log entry becomes a two-element array, first then second.
  for (const auto& e : s.PositionLog) pos.push_back(ordered_json::array({e.first, e.second}));
  j["PositionLog"] = pos;
  return j;
}

}  // namespace

// Setting lines may stand anywhere, even after "at" lines, since they only fill the config used
// once parsing is over. A repeated setting replaces the earlier one, except "end", where the
// smallest time wins. An empty text gives a script with default settings and no commands.
Script ParseScript(const std::string& text) {
  Script script;
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  std::int64_t lastAt = 0;
  while (std::getline(in, raw)) {
    ++line;
    // The cut happens before the words are split, so a registry value can hold neither '#' nor
    // blanks. Lines left empty still count in the numbering.
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    const auto w = Words(raw);
    if (w.empty()) continue;
    const std::string& cmd = w[0];
    if (cmd == "start-time") {
      Expect(line, w, 2);
      script.config.startMs = ParseStartTime(line, w[1]);
    } else if (cmd == "unix-time") {
      Expect(line, w, 2);
      std::int64_t v = 0;
      if (!ParseInt(w[1], v)) throw ScriptError(line, "bad number '" + w[1] + "'");
      script.config.unixTime = v;
    } else if (cmd == "registry") {
      if (w.size() < 2) throw ScriptError(line, "'registry' needs 'absent', 'unwritable' or NAME=VALUE");
      // Each registry line starts afresh: it undoes an earlier "unwritable" and replaces the
      // earlier values rather than adding to them.
      script.config.settingsWritable = true;
      if (w.size() == 2 && w[1] == "absent") {
        script.config.settings.reset();
      } else if (w.size() == 2 && w[1] == "unwritable") {
        script.config.settings.reset();
        script.config.settingsWritable = false;
      } else {
        RegistryKey key;
        for (std::size_t i = 1; i < w.size(); ++i) {
          // The first '=' divides name from value, so A=b=c stores "b=c" under A. An empty value
          // is allowed, an empty name is not.
          const auto eq = w[i].find('=');
          if (eq == std::string::npos || eq == 0) throw ScriptError(line, "bad registry value '" + w[i] + "'");
          const std::string name = w[i].substr(0, eq), value = w[i].substr(eq + 1);
          // Digits with an optional minus are stored as a number; "", "-" and "1.5" stay strings.
          const bool decimal = !value.empty() &&
                               value.find_first_not_of("0123456789", value[0] == '-' ? 1 : 0) == std::string::npos &&
                               value != "-";
          if (decimal) {
            std::int32_t v = 0;
            // A value of digits too large for 32 bits, such as 3000000000, is an error and does
            // not fall back to a string.
            if (!ParseInt(value, v)) throw ScriptError(line, "bad number '" + value + "'");
            key[name] = v;
          } else {
            key[name] = value;
          }
        }
        script.config.settings = std::move(key);
      }
    } else if (cmd == "cpu-mhz") {
      Expect(line, w, 2);
      if (w[1] == "none") {
        script.config.cpuMHz.reset();
      } else {
        std::int32_t v = 0;
        if (!ParseInt(w[1], v)) throw ScriptError(line, "bad number '" + w[1] + "'");
        script.config.cpuMHz = v;
      }
    } else if (cmd == "end") {
      Expect(line, w, 2);
      const std::int64_t t = Time(line, w[1]);
      // "end 5000" followed by "end 3000" leaves 3000, and so does the reverse order.
      if (!script.endAt || t < *script.endAt) script.endAt = t;
    } else if (cmd == "at") {
      if (w.size() < 3) throw ScriptError(line, "'at' needs a time and a command");
      Command c;
      c.line = line;
      c.t = Time(line, w[1]);
      // Equal times are allowed and keep their script order.
      if (c.t < lastAt) throw ScriptError(line, "time goes backwards");
      lastAt = c.t;
      const std::string& what = w[2];
      // Starting at the inner command lets Expect count and name that command instead of "at".
      const std::vector<std::string> args(w.begin() + 2, w.end());
      using K = Command::Kind;
      if (what == "click" || what == "double-click" || what == "cursor") {
        Expect(line, args, 3);
        c.kind = what == "click" ? K::Click : what == "cursor" ? K::Cursor : K::DoubleClick;
        c.x = Coord(line, args[1]);
        c.y = Coord(line, args[2]);
      } else if (what == "click-target") {
        Expect(line, args, 2);
        c.kind = K::ClickTarget;
        c.x = Coord(line, args[1]);
        // For this kind x carries the target's number, counted from 1, not a coordinate.
        if (c.x < 1 || c.x > kTargets) throw ScriptError(line, "no target " + args[1]);
      } else if (what == "menu") {
        Expect(line, args, 2);
        c.kind = K::Menu;
        c.name = args[1];
        // Looking the name up in the design stops a misspelt item before the program starts.
        if (!MainWindow::Layout().FindMenuItem(c.name)) throw ScriptError(line, "no menu item '" + c.name + "'");
      } else if (what == "key") {
        Expect(line, args, 2);
        c.kind = K::Key;
        c.key = ParseKey(line, args[1]);
      } else if (what == "close" || what == "quit") {
        Expect(line, args, 1);
        c.kind = what == "close" ? K::Close : K::Quit;
      } else {
        throw ScriptError(line, "unknown command '" + what + "'");
      }
      script.commands.push_back(std::move(c));
    } else {
      throw ScriptError(line, "unknown command '" + cmd + "'");
    }
  }
  // Nothing after a quit runs.
  for (std::size_t i = 0; i < script.commands.size(); ++i) {
    // Commands after the first quit have already been parsed, so a mistake there is still
    // reported; the resize keeps the quit itself.
    if (script.commands[i].kind == Command::Kind::Quit) {
      script.commands.resize(i + 1);
      break;
    }
  }
  return script;
}

// The platform is declared before the program built on it, so it is destroyed after it. Both
// windows must still be found when Run returns, because the results of FindWindow are dereferenced
// directly.
ordered_json RunScript(const Script& script) {
  SimPlatform platform(script.config, script.commands, script.endAt);
  Program program(platform);
  program.Run();

  ordered_json doc;
  doc["end_ms"] = platform.Now();
  doc["state"] = StateJson(program.State());
  doc["main"] = MainJson(*platform.FindWindow("Form1"));
  doc["statistic"] = StatisticJson(*platform.FindWindow("FStatistic"));
  ordered_json sounds = ordered_json::array();
  for (const auto& s : platform.Sounds()) sounds.push_back(ordered_json::array({s.t, s.path, s.flags}));
  doc["sounds"] = sounds;
  doc["errors"] = platform.Errors();
  ordered_json modal = ordered_json::array();
  for (const auto& m : platform.ModalLog())
    modal.push_back(ordered_json::array({m.t, m.window, m.open ? "open" : "close"}));
  doc["modal"] = modal;
  // A missing settings key is written as null, which keeps it distinct from a key without values,
  // written as {}.
  if (const auto& key = platform.SettingsKey()) {
    ordered_json reg = ordered_json::object();
    for (const auto& [name, value] : *key) {
      // The type stored decides the JSON type: a 32-bit integer becomes a number, and the other
      // case is read as a string.
      if (std::holds_alternative<std::int32_t>(value)) {
        reg[name] = std::get<std::int32_t>(value);
      } else {
        reg[name] = std::get<std::string>(value);
      }
    }
    doc["registry"] = reg;
  } else {
    doc["registry"] = nullptr;
  }
  return doc;
}

ordered_json RunScriptText(const std::string& text) { return RunScript(ParseScript(text)); }

}  // namespace zintar::sim
