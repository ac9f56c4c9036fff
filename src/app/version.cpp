// The version text shown in the settings and logged at start.
namespace app {
const char* versionText() {
    return LP_VERSION;
}
}  // namespace app
