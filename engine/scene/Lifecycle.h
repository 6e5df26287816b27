#pragma once
// The order in which the engine calls components and services. Tests in
// tests/engine/scene check every rule written here.
//
// Creation (scene load, template instantiation, createObject + addComponent):
//   1. Every object and component of the tree is constructed and its serialised
//      fields are set; object references are resolved. A component's constructor
//      only sets defaults and never touches the world.
//   2. For each object in scene order (parent before children, siblings in order)
//      that is active in the hierarchy, each component in order: awake(), then,
//      if enabled, onEnable(). Objects created inactive get awake() when they are
//      first activated.
//   3. start() runs once per component, at the start of the first frame update
//      in which it is enabled and active, after every object of the scene exists.
//   A component added at run time to an active object gets awake() and onEnable()
//   from addComponent itself.
//
// One frame, World::step(dt):
//   1. time advances (deltaTime = dt * timeScale); services' beginFrame() polls
//      the platform; Input::beginFrame() applies queued keys, buttons and touches.
//   2. start() for components that have not started; then fixed steps: while the
//      accumulator holds fixedDeltaTime (0.02 s): every component's fixedUpdate(),
//      then the services' fixedStep() (physics; trigger and collision callbacks
//      arrive here). Inside a fixed step Time::deltaTime is the fixed step.
//   3. start() for components created during the fixed steps.
//   4. update() for every active, enabled component, in creation order.
//   5. timed sequences waiting on seconds, nextFrame or until() resume.
//   6. repeating timers that are due fire.
//   7. tweens advance (completion callbacks run here).
//   8. services' frameUpdate() (navigation agents, audio).
//   8a. animators step (engine/animation/Animator.h): parameters set by
//      update(), sequences, timers and agents this frame are read now; clip
//      events, onAnimatorIK and onAnimatorMove arrive here; the bones hold the
//      new pose for lateUpdate() and render(). Animators enabled during the
//      step join from the next frame.
//   9. lateUpdate() for every active, enabled component.
//  10. services' render().
//  11. timed sequences waiting on endOfFrame() resume.
//  12. destroyed objects and components get onDisable() (when enabled and
//      active) and onDestroy(), parent first, then its children, and are freed;
//      Ref<T> to them reads empty from here on.
//  13. a requested scene load happens: the new scene is built and checked; only
//      if it is valid are the old scene's non-persistent objects destroyed and
//      the new ones activated; services get sceneUnloading()/sceneLoaded().
//
// Deactivation (setActive(false) on an object or an ancestor): onDisable() for
// each enabled component, and every timed sequence owned by its components stops.
// Repeating timers keep running (they stop only with their component).
// Nothing changes the list of objects while a phase walks it: objects created
// during a phase join the walk from the next phase on; destruction waits for step 12.
