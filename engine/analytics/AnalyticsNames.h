#pragma once
// The analytics stand-in's standard names: the events and parameters the
// phone's analytics SDK defines itself. The game uses them by role.
namespace engine {
struct AnalyticsNames {
    static constexpr const char* EventLevelStart = "level_start";
    static constexpr const char* EventLevelUp = "level_up";
    static constexpr const char* EventLevelEnd = "level_end";
    static constexpr const char* EventLogin = "login";
    static constexpr const char* EventPostScore = "post_score";
    static constexpr const char* EventJoinGroup = "join_group";
    static constexpr const char* ParameterItemName = "item_name";
    static constexpr const char* ParameterScore = "score";
    static constexpr const char* ParameterGroupId = "group_id";
    static constexpr const char* UserPropertySignUpMethod = "sign_up_method";
};
}  // namespace engine
