// Building and signing one SDK passport sign-in request, next to computing the same signature
// digest directly with OpenSSL.
#include <array>
#include <string>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include "bench/support/PairInTurns.h"
#include "platform/net/FormRequest.h"
#include "sdk/core/CMQuollUtil.h"

namespace {

constexpr const char* kPassport = "passport_user01";
constexpr const char* kPassword = "secret123";
constexpr const char* kUuid = "3A7F0C2E-61B4-4F7D-9E25-0B8C1D4A6F33";

// The request as the SDK sends it: the envelope, the passport's fields and their signature.
void signInOurs(benchmark::State& state) {
    const std::string url = "https://sdkpassport.vorndal.example/passport/generalLogin.do";
    for (auto _ : state) {
        auto request = net::FormRequest::create(url);
        request->setRequestMethod("POST");
        CMQuollUtil::initRequest(*request);
        const std::string account = CMQuollUtil::enCode(std::string(kPassport));
        const std::string pwd = CMQuollUtil::md5(kPassword);
        request->addPostValue("account", account);
        request->addPostValue("pwd", pwd);
        request->addPostValue("uuid", kUuid);
        request->addPostValue("gameId", "36");
        request->addPostValue("sVerifyStr", CMQuollUtil::signature({"116", CMQuollUtil::accessPassword(), "6", account,
                                                                    pwd, kUuid, "36", "json"}));
        benchmark::DoNotOptimize(request->encodedFields());
    }
}

// Only the signature's digest: the same joined text, MD5 by OpenSSL, as upper-case hex.
void signInBaseline(benchmark::State& state) {
    const std::string account = CMQuollUtil::enCode(std::string(kPassport));
    const std::string pwd = CMQuollUtil::md5(kPassword);
    const std::string joined = "116" + CMQuollUtil::accessPassword() + "6" + account + pwd + kUuid + "36json" +
                               CMQuollUtil::signingKey();
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (auto _ : state) {
        unsigned int length = 0;
        if (EVP_Digest(joined.data(), joined.size(), digest.data(), &length, EVP_md5(), nullptr) != 1) {
            state.SkipWithError("MD5 failed");
            break;
        }
        std::string hex(2 * length, '0');
        for (unsigned int i = 0; i < length; ++i) {
            hex[2 * i] = kHex[digest[i] >> 4];
            hex[2 * i + 1] = kHex[digest[i] & 0x0F];
        }
        benchmark::DoNotOptimize(hex);
    }
}

const bool registered = benchsupport::registerPairInTurns("SdkPassportSignIn", signInOurs, signInBaseline, 3,
                                                          [](benchmark::internal::Benchmark* b) {
                                                              b->Unit(benchmark::kMicrosecond);
                                                          });

}  // namespace
