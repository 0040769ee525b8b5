// The text protocol of the window sockets: what other programs write and read (docs-wire.md).
#include <gtest/gtest.h>

#include <cstring>

#include "platform/qt/PeerCheck.h"
#include "platform/qt/WireProtocol.h"

namespace {

TEST(WireProtocol, RequestsRoundTrip) {
  const auto post = platform_detail::wire::ParseRequest("POST\t131074\t1024\t98\t99");
  ASSERT_TRUE(post.has_value());
  EXPECT_EQ(post->verb, platform_detail::wire::Verb::Post);
  EXPECT_EQ(post->window, 131074u);
  EXPECT_EQ(post->message, 1024u);
  EXPECT_EQ(post->wParam, 98u);
  EXPECT_EQ(post->lParam, 99);

  const std::string line = platform_detail::wire::FormatMessageRequest(
      platform_detail::wire::Verb::Send, 4294967295u, 1324, 18446744073709551615u, -9223372036854775807 - 1);
  ASSERT_EQ(line.back(), '\n');
  const auto send = platform_detail::wire::ParseRequest(line.substr(0, line.size() - 1));
  ASSERT_TRUE(send.has_value());
  EXPECT_EQ(send->verb, platform_detail::wire::Verb::Send);
  EXPECT_EQ(send->window, 4294967295u);
  EXPECT_EQ(send->wParam, 18446744073709551615u);
  EXPECT_EQ(send->lParam, -9223372036854775807 - 1);
  EXPECT_TRUE(platform_detail::wire::ParseRequest("WINDOWS").has_value());
}

TEST(WireProtocol, MalformedRequestsAreRefused) {
  const char* bad[] = {
      "",
      "windows",  // verbs are upper case
      "WINDOWS\textra",
      "POST\t1\t2\t3",              // a field missing
      "POST\t1\t2\t3\t4\t5",        // one too many
      "POST\t-1\t2\t3\t4",          // window numbers are unsigned
      "POST\t4294967296\t2\t3\t4",  // beyond 32 bits
      "POST\t1\t2\t18446744073709551616\t4",
      "POST\t1\t2\t3\t9223372036854775808",
      "POST\t1\t2\t3\t+4",
      "POST\t1\t2\t0x10\t4",
      "POST\t1 \t2\t3\t4",
      "POST\t\t2\t3\t4",
      "SEND\t1\t2\t3\t4\t",
      "DESTROY\t1\t2\t3\t4",
  };
  for (const char* line : bad) EXPECT_FALSE(platform_detail::wire::ParseRequest(line).has_value()) << line;
}

TEST(WireProtocol, WindowLinesCarryAnyTitle) {
  const platform_detail::wire::WindowLine w{131080, true, "TMainForm", "Trovix\t- by\\someone\nnext\rline"};
  std::string line = platform_detail::wire::FormatWindow(w);
  ASSERT_EQ(line.find('\n'), line.size() - 1) << "one line, whatever the title holds";
  line.pop_back();
  const auto reply = platform_detail::wire::ParseReply(line);
  ASSERT_TRUE(reply.has_value());
  ASSERT_EQ(reply->kind, platform_detail::wire::Reply::Window);
  EXPECT_EQ(reply->window.window, w.window);
  EXPECT_TRUE(reply->window.visible);
  EXPECT_EQ(reply->window.className, w.className);
  EXPECT_EQ(reply->window.title, w.title);

  EXPECT_FALSE(platform_detail::wire::ParseReply("WINDOW\t1\t2\tclass\ttitle").has_value()) << "visible is 0 or 1";
  EXPECT_FALSE(platform_detail::wire::ParseReply("WINDOW\t1\t1\tbad\\escape\ttitle").has_value());
  EXPECT_FALSE(platform_detail::wire::Unescape("ends with \\").has_value());
}

TEST(WireProtocol, RepliesRoundTrip) {
  struct Case {
    std::string line;
    platform_detail::wire::Reply::Kind kind;
    std::int64_t value;
  };
  const Case cases[] = {
      {platform_detail::wire::FormatOk(), platform_detail::wire::Reply::Ok, 0},
      {platform_detail::wire::FormatEnd(), platform_detail::wire::Reply::End, 0},
      {platform_detail::wire::FormatResult(-42), platform_detail::wire::Reply::Result, -42},
      {platform_detail::wire::FormatError(1400), platform_detail::wire::Reply::Error, 1400},
  };
  for (const Case& c : cases) {
    const auto reply = platform_detail::wire::ParseReply(c.line.substr(0, c.line.size() - 1));
    ASSERT_TRUE(reply.has_value()) << c.line;
    EXPECT_EQ(reply->kind, c.kind) << c.line;
    EXPECT_EQ(reply->value, c.value) << c.line;
  }
}

TEST(WireProtocol, LinesAreSplitAndBounded) {
  std::string buffer = "WINDOWS\nPOST\t1\t2\t3\t4\r\nSEN";
  std::vector<std::string> lines;
  ASSERT_TRUE(platform_detail::wire::TakeLines(buffer, lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"WINDOWS", "POST\t1\t2\t3\t4"}));
  EXPECT_EQ(buffer, "SEN") << "the incomplete line waits for the rest";

  std::string endless(platform_detail::wire::kMaxLine, 'x');
  lines.clear();
  EXPECT_FALSE(platform_detail::wire::TakeLines(endless, lines)) << "a line that cannot end within the limit";
  std::string tooLong(platform_detail::wire::kMaxLine, 'x');
  tooLong += '\n';
  EXPECT_FALSE(platform_detail::wire::TakeLines(tooLong, lines));
  std::string longest(platform_detail::wire::kMaxLine - 1, 'x');
  longest += '\n';
  lines.clear();
  EXPECT_TRUE(platform_detail::wire::TakeLines(longest, lines));
  EXPECT_EQ(lines.size(), 1u);
}

// A client that sends a byte every 8 s but never ends a line is idle 10 s after its last complete line (or its
// connection); each complete line starts the count again.
TEST(WireProtocol, IdleCountsFromTheLastCompleteLine) {
  using platform_detail::wire::LineReader;
  using std::chrono::seconds;
  const LineReader::Clock::time_point start{};
  LineReader reader(start);
  std::vector<std::string> lines;
  const seconds limit(10);
  for (int t = 8; t <= 32; t += 8) {
    ASSERT_TRUE(reader.Feed("P", 1, start + seconds(t), lines));
    EXPECT_EQ(reader.IdleFor(limit, start + seconds(t)), t >= 10) << t;
  }
  EXPECT_TRUE(lines.empty());
  ASSERT_TRUE(reader.Feed("OST\t1\t2\t3\t4\n", 12, start + seconds(33), lines));
  EXPECT_EQ(lines, std::vector<std::string>{"PPPPOST\t1\t2\t3\t4"});
  EXPECT_FALSE(reader.IdleFor(limit, start + seconds(42)));
  EXPECT_TRUE(reader.IdleFor(limit, start + seconds(43)));
  EXPECT_FALSE(reader.Feed(std::string(platform_detail::wire::kMaxLine, 'x').data(), platform_detail::wire::kMaxLine,
                           start + seconds(44), lines));
}

// Empty lines keep nobody: a client sending one every 9 s on each of its connections would hold every place the
// server has. Only a line that asks for something starts the count again.
TEST(WireProtocol, EmptyLinesAreNoActivity) {
  using platform_detail::wire::LineReader;
  using std::chrono::seconds;
  const LineReader::Clock::time_point start{};
  const seconds limit(10);
  for (const char* empty : {"\n", "\r\n", "\n\n\r\n"}) {
    LineReader reader(start);
    std::vector<std::string> lines;
    ASSERT_TRUE(reader.Feed(empty, std::strlen(empty), start + seconds(9), lines));
    EXPECT_FALSE(lines.empty()) << "the empty lines are still taken, and answered";
    EXPECT_TRUE(reader.IdleFor(limit, start + seconds(10))) << "after " << std::strlen(empty) << " bytes";
    ASSERT_TRUE(reader.Feed("\nWINDOWS\n", 9, start + seconds(18), lines));
    EXPECT_FALSE(reader.IdleFor(limit, start + seconds(27)));
    EXPECT_TRUE(reader.IdleFor(limit, start + seconds(28)));
  }
}

TEST(PeerCheck, OnlyAKnownPeerOfOurOwnUserIsAccepted) {
  struct Case {
    std::optional<uid_t> peer;
    uid_t ours;
    bool accepted;
  };
  const Case cases[] = {
      {1000u, 1000u, true}, {1001u, 1000u, false}, {0u, 1000u, false}, {1000u, 0u, false}, {std::nullopt, 1000u, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform_detail::ipc::AcceptPeer(c.peer, c.ours), c.accepted)
        << (c.peer ? *c.peer : -1) << " vs " << c.ours;
}

}  // namespace
