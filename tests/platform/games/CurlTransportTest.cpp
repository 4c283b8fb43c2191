// The libcurl transport against a real HTTP server on loopback: requests arrive whole with
// their headers, answers come back on the transport's thread, redirects are not followed, an
// oversized answer fails, a certificate nobody vouches for is refused, and a transport
// destroyed mid-request stops at once.
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/games/GamesTransport.h"

namespace gpr {
namespace {

// A server on a free loopback port, serving on a thread of its own until destroyed.
template <typename Server>
struct Serving {
    // Forwards to the server's own constructor, so the same wrapper takes a plain server without
    // arguments and a TLS one with certificate and key.
    template <typename... Args>
    explicit Serving(Args&&... args) : server(std::forward<Args>(args)...) {}
    void Start() {
        // Binding happens on the caller's thread, so the port is known when Start returns and a
        // test can build its URL at once.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~Serving() {
        // Stopping comes first because it makes the listening call return; a join before it would
        // wait forever. The thread is not joinable when Start was never called.
        server.stop();
        if (thread.joinable())
            thread.join();
    }
    Server server;
    int port = 0;
    std::thread thread;
};

// Turns the asynchronous Send into a blocking call. The callback may hold the promise by reference
// because this frame stays alive until the answer is set. It relies on exactly one callback per
// request: with none it would block, and a second set_value would throw.
HttpResponse Fetch(GamesTransport& t, HttpRequest r) {
    std::promise<HttpResponse> answer;
    auto got = answer.get_future();
    t.Send(std::move(r),
           [&answer](HttpResponse response) { answer.set_value(std::move(response)); });
    return got.get();
}

TEST(CurlTransportTest, RequestsArriveWholeAndRedirectsAreNotFollowed) {
    Serving<httplib::Server> s;
    std::string seenAuth, seenBody, seenType;
    s.server.Post("/v1/runs", [&](const httplib::Request& req, httplib::Response& res) {
        seenAuth = req.get_header_value("Authorization");
        seenType = req.get_header_value("Content-Type");
        seenBody = req.body;
        res.status = 202;
        res.set_content("{\"state\": \"pending\"}", "application/json");
    });
    s.server.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/v1/runs");
    });
    s.server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        // One byte over the limit, the smallest body that has to fail.
        res.set_content(std::string(kMaxHttpResponseBytes + 1, 'x'), "text/plain");
    });
    s.Start();
    const std::string base = "http://127.0.0.1:" + std::to_string(s.port);
    auto t = MakeCurlTransport();
    const std::string body(300000, 'b');  // larger than one packet, no 100-continue wait
    HttpResponse posted =
        Fetch(*t, {"POST", base + "/v1/runs", {{"Authorization", "Bearer tok"}}, body, 10});
    EXPECT_EQ(posted.status, 202) << posted.error;
    EXPECT_EQ(posted.body, "{\"state\": \"pending\"}");
    EXPECT_EQ(seenAuth, "Bearer tok");
    // The request names no content type, so this one is supplied by the transport.
    EXPECT_EQ(seenType, "application/json");
    EXPECT_EQ(seenBody, body);

    HttpResponse moved = Fetch(*t, {"GET", base + "/moved", {}, "", 10});
    // Only POST is registered on the redirect's target, so a transport that followed it with a GET
    // would report 404 here instead of 302.
    EXPECT_EQ(moved.status, 302);
    HttpResponse big = Fetch(*t, {"GET", base + "/big", {}, "", 10});
    // Status 0 with an error text is a failure of the transport itself, as opposed to an HTTP
    // status sent by the server.
    EXPECT_EQ(big.status, 0);
    EXPECT_FALSE(big.error.empty());
}

// A self-signed certificate for 127.0.0.1, made here: no file, no outside tool.
struct SelfSigned {
    SelfSigned() {
        key = EVP_EC_gen("prime256v1");
        cert = X509_new();
        // The version field counts from zero, so 2 means X.509 v3.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        // This pointer belongs to the certificate: the entry added through it changes the
        // certificate in place, and it must not be freed here.
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name, which together with signing by its own key makes
        // the certificate self-signed.
        X509_set_issuer_name(cert, name);
        X509_set_pubkey(cert, key);
        // Signing comes last because the signature covers the fields set above; a later change
        // would invalidate it.
        X509_sign(cert, key, EVP_sha256());
    }
    ~SelfSigned() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
};

TEST(CurlTransportTest, ACertificateNobodyVouchesForIsRefused) {
    // Declared before the server so that the certificate and key outlive it.
    SelfSigned identity;
    ASSERT_NE(identity.cert, nullptr);
    Serving<httplib::SSLServer> s(identity.cert, identity.key);
    ASSERT_TRUE(s.server.is_valid());
    bool reached = false;
    s.server.Get("/v1/health", [&](const httplib::Request&, httplib::Response& res) {
        reached = true;
        res.set_content("{}", "application/json");
    });
    s.Start();
    auto t = MakeCurlTransport();
    HttpResponse r = Fetch(*t, {"GET",
                                "https://127.0.0.1:" + std::to_string(s.port) + "/v1/health",
                                {{"Authorization", "Bearer secret"}},
                                "",
                                10});
    EXPECT_EQ(r.status, 0);
    // The text tells a refused certificate from another failure, such as no connection, which
    // would also give status 0.
    EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;
    EXPECT_FALSE(reached);  // the token never went out
}

TEST(CurlTransportTest, ATransportDestroyedMidRequestStopsAtOnce) {
    Serving<httplib::Server> s;
    s.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        res.set_content("late", "text/plain");
    });
    s.Start();
    auto t = MakeCurlTransport();
    t->Send({"GET", "http://127.0.0.1:" + std::to_string(s.port) + "/slow", {}, "", 30}, nullptr);
    // Gives the request time to get under way, so that the reset interrupts a running transfer.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = std::chrono::steady_clock::now();
    t.reset();
    // The handler sleeps 3 s and about 0.2 s of that has passed, so a transport that waited for
    // the answer would need some 2.8 s and miss this limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
}  // namespace gpr
