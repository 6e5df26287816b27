#pragma once
#include <vector>

namespace engine {
class World;
}

// The device back key closes the top-most dialog: each screen has an ordered list
// of steps and the first one whose dialog is open runs. The content check holds
// every step to a dialog template and to a method of the method table.
struct BackKeyStep {
    const char* dialog;     // object name of the open dialog, and of its template
    const char* component;  // the registered component type that answers
    const char* method;     // its method, from the method table
    // Optional: an object inside the dialog that must be showing for this step
    // (the gun dialog's unlock confirmation), or, for a marker object, the dialog
    // that holds it and receives the call ("GoBackConforDialog" in the pause dialog).
    const char* shownChild = nullptr;
    const char* holder = nullptr;
};

namespace BackKeyRoute {
const std::vector<BackKeyStep>& mapScreen();
const std::vector<BackKeyStep>& gameplay();
// Runs the first step that applies; true also when a dialog of the route is
// closing (the key is spent on it); false when nothing is open.
bool run(engine::World& world, const std::vector<BackKeyStep>& route);
}  // namespace BackKeyRoute
