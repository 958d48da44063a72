/*
 * Runs what a picture node does over time: spawning, noise, a trail and an end of life. Update
 * drives it, and a node with an emitter returns right after its spawn check. Spawning deep-copies
 * the node with its subtree, starts the copy, places it with PlaceSpawn and updates it once, so
 * what the copy constructor takes over and what it leaves out decides how a spawned copy behaves.
 */
#include "scene/SceneNode.h"

#include <algorithm>
#include <cstdlib>

#include "scene/EngineApplication.h"
#include "scene/VectorMath.h"

namespace {
const float kHalfPi = 1.57079632679f;
// The time a node stays after its end of life when nothing set it earlier,
// so that what it spawned has its own life.
const int64_t kAfterLife = 5000;

// rand() is never seeded: random effects repeat from run to run.
float RandomExtra(int32_t range)
{
    return range > 0 ? float(std::rand() % range) : 0.0f;
}

Vector3 RandomDirection()
{
    float y = float(std::rand() % 1000 - 500);
    float x = float(std::rand() % 1000 - 500);
    return Vector3(x, y, 0.0f);
}

// An offset from 0 to amplitude (from -amplitude / 2 when centred).
float RandomOffset(float amplitude, bool centred)
{
    float offset = float(std::rand() % 10000) * amplitude * 0.0001f;
    return centred ? offset - amplitude * 0.5f : offset;
}
} // namespace

int32_t SceneNode::s_liveCount = 0;

SceneNode::SceneNode()
{
    ++s_liveCount;
}

// m_trail and m_frozen keep their defaults: the trail is a child of the original, and a copy of a
// frozen template has to move. The noise record is duplicated, since two nodes sharing one would
// overwrite each other's saved position.
SceneNode::SceneNode(const SceneNode& other)
    : MovingNode(other), m_rotateToDirection(other.m_rotateToDirection), m_endOfLife(other.m_endOfLife),
      m_noise(other.m_noise ? new NoiseRecord(*other.m_noise) : nullptr), m_trailLength(other.m_trailLength),
      m_trailStart(other.m_trailStart)
{
    ++s_liveCount;
}

SceneNode::~SceneNode()
{
    --s_liveCount;
}

IntrusivePtr<HierarchyNode> SceneNode::Clone(bool withEmitter) const
{
    IntrusivePtr<SceneNode> copy = new SceneNode(*this);
    copy->UpdateWorldTransform();
    if (withEmitter && GetEmitter()) {
        copy->SetEmitter(new EmitterRecord(*GetEmitter()));
        copy->FreezeEmitterTemplates();
    }
    return copy;
}

IntrusivePtr<HierarchyNode> SceneNode::DeepClone(bool withEmitter) const
{
    IntrusivePtr<SceneNode> copy = NodeAs<SceneNode>(Clone(withEmitter));
    IntrusivePtr<HierarchyNode> trailCopy = CopyChildrenInto(*copy, withEmitter, m_trail.Get());
    if (trailCopy) {
        copy->m_trail = NodeAs<SceneNode>(trailCopy);
        copy->m_trail->m_frozen = false;
    }
    return copy;
}

void SceneNode::Start(int64_t startTime, bool recursive)
{
    // Times set before the start count from 0 and are moved to the clock here: a timeBegin of 200
    // started at 10000 becomes 10200. An end of 0 stays 0, because it stands for no end. A second
    // Start would move them again.
    if (m_noise) {
        m_noise->lastChange += startTime;
        m_noise->timeBegin += startTime;
        if (m_noise->timeEnd != 0) {
            m_noise->timeEnd += startTime;
        }
    }
    if (GetEmitter()) {
        GetEmitter()->lastSpawn += startTime;
    }
    KeyframedNode::Start(startTime, recursive);
}

void SceneNode::Update()
{
    if (m_frozen) {
        return;
    }
    const int64_t now = Now();
    if (m_endOfLife != 0 && m_endOfLife <= now) {
        EndOfLife();
    }
    if (IntrusivePtr<EmitterRecord> emitter = GetEmitter()) {
        // With a rate of 100 and a last spawn at 1000, 1100 is still too early and 1101 spawns.
        // The next wait counts from now, so a long pause gives one call, not a backlog.
        if (emitter->spawnRate > 0 && emitter->lastSpawn + emitter->spawnRate < now) {
            EmitChildren(false);
            emitter->lastSpawn = now;
        }
        return;
    }
    if (m_noise && m_noise->active) {
        // Takes off the offsets of the last update before moving; otherwise they would add up with
        // each update.
        SetPosition(m_noise->basePosition, true);
        SetScale(m_noise->baseScale, true);
    }
    MovingNode::Update();
    if (m_noise && now >= m_noise->timeBegin) {
        UpdateNoise(now);
    }
    if (m_rotateToDirection) {
        SetRotation(DirectionAngle(GetVelocity()) + kHalfPi, true);
    }
    UpdateTrail();
}

void SceneNode::UpdateNoise(int64_t now)
{
    NoiseRecord& noise = *m_noise;
    if (noise.timeEnd != 0 && now >= noise.timeEnd) {
        // Update has already put the undisturbed values back, so dropping the record leaves no
        // offset on the node.
        m_noise.Reset();
        return;
    }
    if (noise.lastChange + noise.period < now) {
        noise.basePosition = GetPosition();
        noise.baseScale = GetScale();
        noise.active = true;
        noise.positionOffset.x = RandomOffset(noise.positionAmplitude.x, true);
        noise.positionOffset.y = RandomOffset(noise.positionAmplitude.y, true);
        noise.positionOffset.z = RandomOffset(noise.positionAmplitude.z, true);
        // Scale noise only grows.
        noise.scaleOffset.x = RandomOffset(noise.scaleAmplitude.x, false);
        noise.scaleOffset.y = RandomOffset(noise.scaleAmplitude.y, false);
        noise.lastChange = now;
    }
    SetPosition(GetPosition() + noise.positionOffset, true);
    SetScale(GetScale() + noise.scaleOffset, true);
}

void SceneNode::EndOfLife()
{
    // Cleared before the burst: copies spawned below take over this field and would otherwise
    // count as due at once.
    m_endOfLife = 0;
    EmitChildren(true);
    // The snapshot is needed because a child with an attached emitter may add its copies to this
    // node's own list.
    for (const IntrusivePtr<HierarchyNode>& child : SnapshotChildren()) {
        NodeAs<SceneNode>(child.Get())->EmitChildren(true);
    }
}

void SceneNode::SetLifetime(int32_t milliseconds, bool registerCopy)
{
    if (milliseconds == 0) {
        EndOfLife();
        return;
    }
    const int64_t now = Now();
    if (registerCopy) {
        EngineApplication::Instance()->GetTimedList()->Add(NodeAs<SceneNode>(Self()), now + milliseconds);
        return;
    }
    int64_t& timeout = GetTimeout();
    if (timeout == 0) {
        // For 2000 ms set at 10000 with no time-out yet, the burst comes at 12000 and the time-out
        // is 17000.
        timeout = now + kAfterLife;
    }
    timeout += milliseconds;
    m_endOfLife = now + milliseconds;
}

void SceneNode::EmitChildren(bool final)
{
    IntrusivePtr<EmitterRecord> emitter = GetEmitter();
    if (!emitter) {
        return;
    }
    const int64_t now = Now();
    // 0 means nothing was spawned yet and is replaced, as the copies below need a value above 0.
    // With a negative value no copies are made, but the sound and playlist still play.
    if (emitter->lastSpawn == 0) {
        emitter->lastSpawn = now - 1;
    }
    const bool spawning = emitter->lastSpawn > 0;
    for (int32_t i = 0; spawning && i < emitter->count; ++i) {
        if (emitter->optional) {
            if (DetailLevel == 0) {
                break;
            }
            // At level 5 the draws 6 to 9 skip the copy, about four in ten; from level 9 up none
            // is skipped.
            if (DetailLevel < 10 && std::rand() % 10 > DetailLevel) {
                continue;
            }
        }
        // Copied without emitters, so that a copy does not spawn in its turn. Frozen templates are
        // hidden and their copies take that over, so the copy has to be shown.
        IntrusivePtr<SceneNode> copy = NodeAs<SceneNode>(DeepClone(false));
        copy->SetVisible(true, true, true);
        copy->Start(now, true);
        if (emitter->randomVelocity) {
            float speed = Length(GetVelocity()) + RandomExtra(emitter->velocityRange);
            Vector3 direction;
            do {
                direction = RandomDirection();
            } while (IsZero(direction));
            copy->SetVelocity(WithLength(direction, speed));
        }
        if (emitter->randomAcceleration) {
            float size = Length(GetAcceleration()) + RandomExtra(emitter->accelerationRange);
            Vector3 acceleration = copy->GetAcceleration();
            if (IsZero(acceleration)) {
                acceleration = RandomDirection();
            }
            copy->SetAcceleration(WithLength(acceleration, size));
        }
        PlaceSpawn(copy, emitter->attached);
        if (copy->m_trail) {
            copy->m_trailStart = copy->GetParent() != nullptr ? copy->GetPosition() : copy->GetWorldPosition();
        }
        copy->Update();
    }
    if (emitter->sound) {
        emitter->sound->Play();
    }
    if (emitter->playlist) {
        emitter->playlist->Play();
    }
    if (final) {
        emitter->lastSpawn = now;
    }
}

void SceneNode::PlaceSpawn(const IntrusivePtr<SceneNode>& copy, bool attached)
{
    HierarchyNode* parent = GetParent();
    if (!attached || parent == nullptr) {
        copy->SetPosition(GetWorldPosition(), true);
        copy->SetRotation(GetWorldRotation(), true);
        copy->SetScale(GetWorldScale(), true);
        EngineApplication::Instance()->AddNode(copy, true, true);
        return;
    }
    const TransformNode* side = NodeAs<TransformNode>(parent);
    if (HierarchyNode* grandparent = parent->GetParent()) {
        // The copy goes one level up, beside the parent, so the parent's position is added: 10
        // below a parent at 100 becomes 110.
        copy->SetPosition(copy->GetPosition() + side->GetPosition(), true);
        copy->SetScale(side->GetScale(), true);
        grandparent->AddChild(copy);
        return;
    }
    parent->AddChild(copy);
    if (copy->m_trail) {
        copy->m_trail->SetQuad(copy->m_trail->GetQuad());
    }
}

void SceneNode::FreezeEmitterTemplates()
{
    // A node with an emitter of its own is hidden by the level above but not frozen, since a
    // frozen node's Update returns before the spawn check.
    if (!GetEmitter()) {
        m_frozen = true;
    }
    for (const IntrusivePtr<HierarchyNode>& child : SnapshotChildren()) {
        SceneNode* node = NodeAs<SceneNode>(child.Get());
        node->FreezeEmitterTemplates();
        node->SetVisible(false, false, true);
    }
}

void SceneNode::SetNoise(bool enable, int64_t timeBegin, int64_t timeEnd, int64_t period,
                         const Vector3& positionAmplitude, const Vector2& scaleAmplitude)
{
    if (!enable) {
        m_noise.Reset();
        return;
    }
    m_noise = new NoiseRecord();
    m_noise->timeBegin = timeBegin;
    m_noise->timeEnd = timeEnd;
    m_noise->period = period;
    m_noise->positionAmplitude = positionAmplitude;
    m_noise->scaleAmplitude = scaleAmplitude;
}

void SceneNode::SetTrail(const IntrusivePtr<SceneNode>& trail, const Vector3& start, float length)
{
    if (!trail) {
        if (m_trail) {
            RemoveChild(m_trail, true);
            m_trail.Reset();
        }
        return;
    }
    QuadGeometry quad = trail->GetQuad();
    // One unit high and hung by its top edge, the trail gets its length through the vertical scale
    // and grows to one side only.
    quad.height = 1.0f;
    quad.hotSpotY = 0.0f;
    trail->SetQuad(quad);
    AddChild(trail);
    m_trail = trail;
    m_trailStart = start;
    m_trailLength = length;
    UpdateTrail();
}

void SceneNode::UpdateTrail()
{
    if (!m_trail) {
        return;
    }
    const bool local = GetParent() != nullptr;
    const Vector3& position = local ? GetPosition() : GetWorldPosition();
    const float rotation = local ? GetRotation() : GetWorldRotation();
    const Vector2& scale = local ? GetScale() : GetWorldScale();
    Vector3 d = position - m_trailStart;
    d.z = 0.0f;
    const float length = std::min(Length(d), m_trailLength);
    // The trail inherits this node's scale and rotation, so both are taken out. From (0, 0) to
    // (30, 40) is 50; with a limit of 30 and a vertical scale of 2 the trail gets 15, which shows
    // as 30.
    m_trail->SetScale(Vector2(1.0f / scale.x, length / scale.y), true);
    m_trail->SetRotation(DirectionAngle(d) - kHalfPi - rotation, true);
}
