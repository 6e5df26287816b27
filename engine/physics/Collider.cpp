/*
 * Keeps collider settings in step with the physics service and answers terrain height queries.
 * Enabling a collider offers it to the world's service; from then on setters store a value and
 * call changed(), which forwards to the service held in link_. Without a linked service a setter
 * just stores, and the value is there to be read at registration. Terrain data is checked by
 * valid(), and the height methods fall back to flat ground when it fails.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

// --- Collider ---

void Collider::setTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    changed();
}

void Collider::setCenter(const Vec3& center) {
    if (center_ == center) return;
    center_ = center;
    changed();
}

void Collider::setMaterial(std::string name) {
    if (material_ == name) return;
    material_ = std::move(name);
    changed();
}

// Walks from this object up to the root. A disabled body is passed over, so an enabled one further
// up can take its place.
Rigidbody* Collider::attachedRigidbody() const {
    for (Transform* t = &transform(); t; t = t->parent())
        for (auto* rb : t->gameObject().getComponents<Rigidbody>())
            if (rb->enabled()) return rb;
    return nullptr;
}

void Collider::onEnable() {
    if (!material_.empty() && !PhysicsMaterial::exists(material_))
        world().log().warning("Collider " + gameObject().path() + ": unknown physics material \"" +
                              material_ + "\", using Default");
    if (PhysicsService* s = physics(world())) s->addCollider(*this);
}

// Goes through link_ rather than looking the service up again, so a collider that was never linked
// is skipped.
void Collider::onDisable() {
    if (link_.service) link_.service->removeCollider(*this);
}

void Collider::changed() {
    if (link_.service) link_.service->colliderChanged(*this);
}

// --- shapes ---

void BoxCollider::setSize(const Vec3& size) {
    if (size_ == size) return;
    size_ = size;
    changed();
}

void SphereCollider::setRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    changed();
}

void CapsuleCollider::setRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    changed();
}

void CapsuleCollider::setHeight(float height) {
    if (height_ == height) return;
    height_ = height;
    changed();
}

void CapsuleCollider::setDirection(int axis) {
    // Clamping comes before the comparison: an axis of 5 becomes 2, and if the direction is
    // already 2 nothing is rebuilt.
    axis = std::clamp(axis, 0, 2);
    if (direction_ == axis) return;
    direction_ = axis;
    changed();
}

void MeshCollider::setMesh(std::string primitiveName) {
    mesh_ = std::move(primitiveName);
    // localTriangles() prefers explicit vertices over the name, so leftovers here would hide the
    // new primitive.
    vertices_.clear();
    indices_.clear();
    changed();
}

void MeshCollider::setTriangles(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    mesh_.clear();
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    changed();
}

void MeshCollider::setConvex(bool convex) {
    if (convex_ == convex) return;
    convex_ = convex;
    changed();
}

void MeshCollider::localTriangles(TriangleSoup& out) const {
    Mat4 m = glm::translate(Mat4(1.f), center_);
    if (!vertices_.empty())
        tessellate::triangles(out, m, vertices_, indices_);
    else
        tessellate::primitive(out, m, primitiveMeshFromName(mesh_));
}

// --- terrain ---

void TerrainCollider::setHeights(int resolution, const Vec3& size, std::vector<float> heights) {
    resolution_ = resolution;
    size_ = size;
    heights_ = std::move(heights);
    std::string why;
    // Bad samples are stored and logged rather than refused, and the service is still notified;
    // heightsInMetres() then supplies the flat substitute.
    if (!valid(&why))
        world().log().error("TerrainCollider " + gameObject().path() + ": " + why + "; it stays flat");
    changed();
}

// Stops at the first failed check, and why is written only on failure. Resolution 3, for example,
// needs exactly 9 heights.
bool TerrainCollider::valid(std::string* why) const {
    auto fail = [&](std::string msg) {
        if (why) *why = std::move(msg);
        return false;
    };
    if (resolution_ < 2) return fail("resolution " + std::to_string(resolution_) + " is below 2");
    if (heights_.size() != size_t(resolution_) * size_t(resolution_))
        return fail(std::to_string(heights_.size()) + " heights for resolution " +
                    std::to_string(resolution_) + " (needs " + std::to_string(resolution_ * resolution_) +
                    ")");
    // Written as a negated comparison so that NaN, which fails every comparison, is rejected too.
    if (!(size_.x > 0) || !(size_.z > 0)) return fail("size x and z must be positive");
    for (float h : heights_)
        if (!std::isfinite(h)) return fail("heights contain a value that is not a number");
    return true;
}

float TerrainCollider::sampleAt(int x, int z) const {
    // Repeats only the checks that keep the index in bounds; calling valid() would scan all the
    // heights for each sample.
    if (resolution_ < 2 || heights_.size() != size_t(resolution_) * size_t(resolution_)) return 0.f;
    x = std::clamp(x, 0, resolution_ - 1);
    z = std::clamp(z, 0, resolution_ - 1);
    // Rows run along z: at resolution 3, sample (1, 2) is index 2 * 3 + 1 = 7.
    return heights_[size_t(z) * size_t(resolution_) + size_t(x)] * size_.y;
}

float TerrainCollider::sampleHeight(const Vec3& worldPoint) const {
    Vec3 origin = this->origin();
    if (!valid()) return origin.y;
    // There is one cell fewer than samples per side. With size.x 100 and resolution 5 a cell is 25
    // wide, so a point 60 from the origin gives u = 2.4, cell 2 and fu = 0.4.
    float cx = size_.x / float(resolution_ - 1), cz = size_.z / float(resolution_ - 1);
    float u = std::clamp((worldPoint.x - origin.x) / cx, 0.f, float(resolution_ - 1));
    float v = std::clamp((worldPoint.z - origin.z) / cz, 0.f, float(resolution_ - 1));
    // On the far edge u equals resolution - 1; capping the cell at resolution - 2 keeps i + 1 a
    // real sample and makes fu 1.
    int i = std::min(int(u), resolution_ - 2), j = std::min(int(v), resolution_ - 2);
    // The sum of fu and fv picks the triangle. With corners h00 = 0, h10 = 1, h01 = 2 and h11 = 4,
    // fu = fv = 0.25 gives 0.75 from the h00 side, and fu = fv = 0.75 gives 2.75 from the h11
    // side.
    float fu = u - float(i), fv = v - float(j);
    float h00 = sampleAt(i, j), h10 = sampleAt(i + 1, j), h01 = sampleAt(i, j + 1),
          h11 = sampleAt(i + 1, j + 1);
    // Each cell is split along the diagonal from (x+1, z) to (x, z+1), as the collision shape is.
    float h = (fu + fv <= 1.f) ? h00 + fu * (h10 - h00) + fv * (h01 - h00)
                               : h11 + (1.f - fu) * (h01 - h11) + (1.f - fv) * (h10 - h11);
    return origin.y + h;
}

std::vector<float> TerrainCollider::heightsInMetres(int& resolution) const {
    if (valid()) {
        resolution = resolution_;
        std::vector<float> out(heights_.size());
        for (size_t i = 0; i < heights_.size(); ++i) out[i] = heights_[i] * size_.y;
        return out;
    }
    if (!(size_.x > 0) || !(size_.z > 0)) {
        resolution = 0;
        return {};
    }
    // Four zero samples are the smallest grid that still spans size, which has been found usable
    // by this point.
    resolution = 2;
    return std::vector<float>(4, 0.f);
}

Vec3 TerrainCollider::origin() const {
    return transform().position() + center_;
}

void TerrainCollider::onEnable() {
    // Checked again here because fields() exposes the members directly, so samples need not have
    // come through setHeights().
    std::string why;
    if (!valid(&why))
        world().log().error("TerrainCollider " + gameObject().path() + ": " + why + "; it stays flat");
    Collider::onEnable();
}

}  // namespace engine
