/*
 * Fills an Environment from JSON through its field list. BlockContext gives the field code a place
 * to report errors, prefixes them with the label and remembers that one occurred.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/scene/Fields.h"

namespace engine {

namespace {

// Settings blocks hold plain values only: no object references to resolve.
class BlockContext final : public FieldContext {
  public:
    BlockContext(Log& log, std::string label) : log_(log), label_(std::move(label)) {}
    void error(const std::string& message) override {
        log_.error(label_ + ": " + message);
        failed = true;
    }
    // The callback is dropped, so a reference counts as an error at once instead of being resolved
    // later.
    void deferReference(const std::string& path, std::function<bool(GameObject*)>) override {
        error("no object references here (\"" + path + "\")");
    }
    // A settings block belongs to no object or world, so asking for either ends the program.
    GameObject& owner() override { std::abort(); }
    World& world() override { std::abort(); }
    bool failed = false;

  private:
    Log& log_;
    std::string label_;
};

}  // namespace

bool readEnvironment(const JsonValue& block, Environment& out, Log& log, const std::string& label) {
    BlockContext ctx(log, label);
    if (!block.isObject()) {
        ctx.error(std::string("expected an object, got ") + block.typeName());
        return false;
    }
    // Built once on the first call and shared by later ones.
    static const std::vector<FieldInfo> fields = fieldsOf<Environment>();
    bool ok = applyFields(&out, fields, block, ctx);
    return ok && !ctx.failed;
}

}  // namespace engine
