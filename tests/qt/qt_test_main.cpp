// The test runner of the Qt adapter's tests: one QApplication for the whole
// run, on the offscreen platform unless the environment names another.
//
// A test that crashes leaves a trace in the log: standard output is written
// line by line (CTest reads it through a pipe, where a crash would lose the
// block still buffered), and a fatal signal prints the stack before the
// process dies with that signal.

#include <gtest/gtest.h>

#include <QApplication>
#include <csignal>
#include <cstdio>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <execinfo.h>
#include <unistd.h>

namespace {

void PrintStackAndDie(int sig) {
  static const char kHead[] = "\n*** fatal signal; the stack:\n";
  (void)!write(STDERR_FILENO, kHead, sizeof kHead - 1);
  void* frames[64];
  backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void ReportCrashes() {
  void* warm[1];
  backtrace(warm, 1);  // loads the unwinder now, not inside the handler
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(sig, PrintStackAndDie);
}

}  // namespace
#else
// The sanitizers print the stack themselves; elsewhere the system's own crash report stands.
namespace {
void ReportCrashes() {}
}  // namespace
#endif

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  ReportCrashes();
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests (as CTest's discovery does) needs no application.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
