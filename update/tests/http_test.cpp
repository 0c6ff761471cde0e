// The HTTP client against a loopback server: what is sent (verb, path, port,
// user agent), what comes back (body, empty body, header lines, nothing), the
// progress callback and refused connections.
#include "server.h"
#include "update/loadfromurl.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <netinet/in.h>

namespace update {
namespace {

class Http : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.Running()); }
  testing::UpdateServer server;
};

TEST_F(Http, GetSendsTheAgentAndTakesTheBody) {
  std::vector<std::string> response, request;
  LoadRequest rq = Request(server.Base() + "/a/b?x=1");
  rq.aResponseHeaders = &response;
  rq.aRequestHeaders = &request;
  EXPECT_EQ(BodyOf(LOADFROMURL(rq)), "path:/a/b?x=1");
  EXPECT_EQ(HttpStatus(response), 200);
  ASSERT_FALSE(request.empty());
  EXPECT_EQ(request[0], "GET /a/b?x=1 HTTP/1.1");
  EXPECT_NE(server.Log().find(std::string("GET /a/b?x=1|") + kUserAgent), std::string::npos);
}

TEST_F(Http, PortsVerbsAndEmptyBodies) {
  // The port from nPort when the URL names none.
  LoadRequest rq = Request("127.0.0.1/p");
  rq.nPort = server.Port();
  EXPECT_EQ(BodyOf(LOADFROMURL(rq)), "path:/p");
  // A verb other than exactly GET or POST is sent as GET.
  LoadRequest lower = Request(server.Base() + "/v");
  lower.cMethod = "post";
  LOADFROMURL(lower);
  LoadRequest post = Request(server.Base() + "/w");
  post.cMethod = "POST";
  post.cData = "a=1";
  LOADFROMURL(post);
  EXPECT_NE(server.Log().find("GET /v|"), std::string::npos);
  EXPECT_NE(server.Log().find("POST /w|"), std::string::npos);
  // Sent and answered without a body: the empty text, not nothing.
  const LoadResult empty = LOADFROMURL(server.Base() + "/empty");
  EXPECT_FALSE(IsNil(empty));
  EXPECT_EQ(BodyOf(empty), "");
}

TEST_F(Http, HeadGivesTheResponseLines) {
  LoadRequest rq = Request(server.Base() + "/h");
  rq.cMethod = "POST";
  rq.lHeadOnly = true;
  const LoadResult r = LOADFROMURL(rq);
  const auto* lines = std::get_if<std::vector<std::string>>(&r);
  ASSERT_NE(lines, nullptr);
  ASSERT_FALSE(lines->empty());
  EXPECT_EQ(HttpStatus(*lines), 200);
  EXPECT_NE(server.Log().find("HEAD /h|"), std::string::npos);
}

TEST_F(Http, ProgressOnlyWithALengthAndFalseStops) {
  std::vector<std::pair<long, long>> calls;
  LoadRequest rq = Request(server.Base() + "/big");
  rq.bProgress = [&](long total, long got) {
    calls.emplace_back(total, got);
    return false;
  };
  const std::string body = BodyOf(LOADFROMURL(rq));
  EXPECT_LT(body.size(), 200000u);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, 200000);

  calls.clear();
  LoadRequest chunked = Request(server.Base() + "/chunked");
  chunked.bProgress = rq.bProgress;
  EXPECT_EQ(BodyOf(LOADFROMURL(chunked)), "abcdef");
  EXPECT_TRUE(calls.empty());
}

// A body that goes to a sink is not kept, and is held to the size limit all
// the same.
TEST_F(Http, ABodyToASinkIsNotKeptAndStillLimited) {
  struct Case {
    std::string path;
    long maxBytes;
    bool sinkTakes;
    LoadError error;
  };
  const Case cases[] = {
      {"/big", 200000, true, LoadError::None},
      {"/endless", 100000, true, LoadError::TooLarge},
      {"/big", 200000, false, LoadError::Failed},
  };
  for (const Case& c : cases) {
    long sunk = 0;
    LoadError error = LoadError::None;
    LoadRequest rq = Request(server.Base() + c.path);
    rq.maxBytes = c.maxBytes;
    rq.aError = &error;
    rq.bBody = [&](std::string_view piece) {
      sunk += static_cast<long>(piece.size());
      return c.sinkTakes;
    };
    const LoadResult r = LOADFROMURL(rq);
    EXPECT_EQ(error, c.error) << c.path;
    EXPECT_EQ(BodyOf(r), "") << c.path;
    if (c.error == LoadError::None) {
      EXPECT_EQ(sunk, 200000);
    }
    EXPECT_LE(sunk, c.maxBytes) << c.path;
  }
}

TEST_F(Http, NothingWhenNoRequestCanBeSent) {
  // A port nobody listens on: bind one and close it again.
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  const int port = ntohs(a.sin_port);
  close(s);
  EXPECT_TRUE(IsNil(LOADFROMURL("http://127.0.0.1:" + std::to_string(port) + "/x")));
  for (const char* url : {"ftp://127.0.0.1/x", "news://127.0.0.1/x", "", "a"})
    EXPECT_TRUE(IsNil(LOADFROMURL(url))) << url;
}

TEST(Https, TheCertificateIsChecked) {
  testing::UpdateServer tls(true);
  ASSERT_TRUE(tls.Running());
  // Unknown to the system's certificates: refused.
  EXPECT_TRUE(IsNil(LOADFROMURL(tls.Base() + "/s")));
  LoadRequest trusted = Request(tls.Base() + "/s");
  trusted.caFile = tls.Cert();
  EXPECT_EQ(BodyOf(LOADFROMURL(trusted)), "path:/s");
}

}  // namespace
}  // namespace update
