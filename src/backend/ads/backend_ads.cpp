/*
 * Forwards the ads' cloud-function calls to the backend service and reduces its two kinds of
 * failure to one. The function's name is packed into a compact JSON body, and the reply is
 * unpacked before the caller's `done` runs.
 */
#include "backend/ads/backend_ads.h"

#include "backend/backend_service.h"
#include "engine/base/json.h"

namespace cs {
namespace {

struct FunctionCall {
  std::string function;
  void Fields(FieldVisitor& v) { v("function", function); }
};

}  // namespace

bool BackendAds::IsAuthenticated() {
  return service_.LoggedIn();
}

void BackendAds::ExecuteFunction(const std::string& name,
                                 std::function<void(const std::optional<BackendError>&, const JsonValue&)> done) {
  FunctionCall call{name};
  service_.Call("cloud/execute", ToJson(call, JsonStyle::Compact),
                [done = std::move(done)](const std::optional<BackendError>& error, const JsonValue& data) {
                  if (error) {
                    done(error, JsonValue());
                    return;
                  }
                  // The call can succeed while the script itself failed, so this is checked before
                  // the result is read. A missing or non-text message becomes a fixed sentence,
                  // and a reply without "result" answers with an empty value and no error.
                  if (const JsonValue* script = data.Find("scriptError")) {
                    const JsonValue* message = script->Find("message");
                    done(BackendError{0, "ScriptError",
                                      message && message->IsString() ? message->AsString() : "the function failed"},
                         JsonValue());
                    return;
                  }
                  const JsonValue* result = data.Find("result");
                  done(std::nullopt, result ? *result : JsonValue());
                });
}

}  // namespace cs
