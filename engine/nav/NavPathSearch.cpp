/*
 * Finds polygon paths over a Detour mesh with an A* search on flat arrays. The constructor numbers
 * the polygons of all tiles in one dense sequence and stores the edges between them, so that
 * Search need not follow Detour's links. Search expands nodes from a heap until the target's
 * polygon comes out, and PathTo turns the parent chain into a path; if the target cannot be
 * reached, the path leads to the nearest polygon found. Nodes, heap and touched list are reused
 * between calls, so one searcher can run only one search at a time, and the numbering holds only
 * while the mesh keeps its tiles.
 */
#include "engine/nav/NavPathSearch.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <functional>
#include <limits>

#include <recastnavigation/DetourCommon.h>

namespace engine::nav {
namespace {

constexpr float HeuristicScale = 0.999f;  // Detour's: a hair under the true distance

}  // namespace

PathSearcher::PathSearcher(const dtNavMesh& nav) : nav_(nav) {
    tileBase_.assign(static_cast<std::size_t>(nav.getMaxTiles()), -1);
    for (int t = 0; t < nav.getMaxTiles(); ++t) {
        const dtMeshTile* tile = nav.getTile(t);
        if (!tile || !tile->header) continue;
        // With 10 polygons in the first tile and 5 in the second, the second starts at 10 and its
        // polygon 3 has index 13. Empty slots keep -1.
        tileBase_[static_cast<std::size_t>(t)] = static_cast<int>(refs_.size());
        const dtPolyRef base = nav.getPolyRefBase(tile);
        for (int i = 0; i < tile->header->polyCount; ++i) refs_.push_back(base | static_cast<dtPolyRef>(i));
    }

    // A second pass, because an edge may lead to a later tile and IndexOf needs all bases filled
    // in. It visits tiles in the same order as the first, which keeps edgeStart_ in step with
    // refs_. Polygons with 3, 0 and 2 edges give the starts 0, 3, 3, 5.
    edgeStart_.reserve(refs_.size() + 1);
    for (int t = 0; t < nav.getMaxTiles(); ++t) {
        const dtMeshTile* tile = nav.getTile(t);
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            // Pushed before the polygon can be skipped, so a skipped one still has its entry, with
            // an empty range.
            edgeStart_.push_back(static_cast<std::uint32_t>(edges_.size()));
            const dtPoly& poly = tile->polys[i];
            if (poly.flags == 0 || poly.getType() != DT_POLYTYPE_GROUND) continue;
            for (unsigned k = poly.firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
                const dtLink& link = tile->links[k];
                const dtMeshTile* toTile = nullptr;
                const dtPoly* toPoly = nullptr;
                if (dtStatusFailed(nav.getTileAndPolyByRef(link.ref, &toTile, &toPoly)) || toPoly->flags == 0 ||
                    toPoly->getType() != DT_POLYTYPE_GROUND)
                    continue;
                // The portal is the shared edge, clamped to the neighbour's span across a tile border.
                const float* v0 = &tile->verts[poly.verts[link.edge] * 3];
                const float* v1 = &tile->verts[poly.verts[(link.edge + 1) % poly.vertCount] * 3];
                float left[3], right[3];
                dtVcopy(left, v0);
                dtVcopy(right, v1);
                // bmin and bmax are fractions of the edge in 255ths: 51 and 153 keep the part from
                // 0.2 to 0.6, whose middle lies at 0.4. A side of 0xff marks a link inside the
                // tile, which uses the whole edge.
                if (link.side != 0xff && (link.bmin != 0 || link.bmax != 255)) {
                    dtVlerp(left, v0, v1, link.bmin / 255.0f);
                    dtVlerp(right, v0, v1, link.bmax / 255.0f);
                }
                // A node is a polygon plus the side it was entered from, so entries across
                // different tile borders keep their own position and cost. Side 4 gives state 2,
                // side 6 state 3; links inside a tile share state 0.
                Edge e{IndexOf(link.ref) * StatesPerPoly + (link.side != 0xff ? link.side >> 1 : 0), {}};
                dtVlerp(e.mid, left, right, 0.5f);
                edges_.push_back(e);
            }
        }
    }
    // The closing entry lets the last polygon read its end from edgeStart_[i + 1] like the others.
    edgeStart_.push_back(static_cast<std::uint32_t>(edges_.size()));

    nodes_.assign(refs_.size() * StatesPerPoly, Node{});
    // Room for the largest search up front: a node is touched once per search, and each edge is
    // relaxed about once, so searches (an arrow asks every physics step) never go to the heap.
    touched_.reserve(nodes_.size());
    heap_.reserve(edges_.size() + 1);
}

// The salt is ignored, so a ref from a replaced tile would not be noticed here; Search validates
// its refs before calling this.
int PathSearcher::IndexOf(dtPolyRef ref) const {
    unsigned salt = 0, tile = 0, poly = 0;
    nav_.decodePolyId(ref, salt, tile, poly);
    assert(tile < tileBase_.size() && tileBase_[tile] >= 0 && "refs come from this mesh");
    return tileBase_[tile] + static_cast<int>(poly);
}

// A node's record counts only if its stamp is the current one, which spares clearing the whole
// array for each search. The position is left for the caller to set.
void PathSearcher::Touch(int n) {
    Node& node = nodes_[static_cast<std::size_t>(n)];
    if (node.seen == stamp_) return;
    node.seen = stamp_;
    node.state = Unseen;
    touched_.push_back(n);
}

// The polygons from the start to node n, as many as path holds.
int PathSearcher::PathTo(int n, std::span<dtPolyRef> path) const {
    // Walks the parent chain twice, first to count and then to write from the back. What does not
    // fit is dropped at the target's end: a chain of 5 with room for 3 keeps the first 3 polygons.
    int length = 0;
    for (int i = n; i >= 0; i = nodes_[static_cast<std::size_t>(i)].parent) ++length;
    const int kept = std::min(length, static_cast<int>(path.size()));
    int index = length - 1;
    for (int i = n; i >= 0; i = nodes_[static_cast<std::size_t>(i)].parent, --index)
        if (index < kept) path[static_cast<std::size_t>(index)] = refs_[static_cast<std::size_t>(i / StatesPerPoly)];
    return kept;
}

bool PathSearcher::Search(const dtNavMeshQuery& query, dtPolyRef startRef, const float* startPos, dtPolyRef endRef,
                          const float* endPos, std::span<dtPolyRef> path, PathSearch* out) {
    if (!startRef || !endRef || path.empty() || !nav_.isValidPolyRef(startRef) || !nav_.isValidPolyRef(endRef))
        return false;
    if (++stamp_ == 0) {  // the stamp wrapped: forget every old mark
        for (Node& node : nodes_) node.seen = 0;
        stamp_ = 1;
    }
    touched_.clear();
    heap_.clear();
    // The standard heap puts the largest on top; greater turns that round, so the lowest total
    // comes out first.
    const auto byTotal = std::greater<std::pair<float, int>>();
    const int start = IndexOf(startRef) * StatesPerPoly, goalPoly = IndexOf(endRef);

    Touch(start);
    Node& first = nodes_[static_cast<std::size_t>(start)];
    first.parent = -1;
    dtVcopy(first.pos, startPos);
    first.cost = 0.0f;
    first.total = dtVdist(startPos, endPos) * HeuristicScale;
    first.state = Open;
    heap_.emplace_back(first.total, start);

    int best = start;
    float bestHeuristic = first.total;
    while (!heap_.empty()) {
        std::pop_heap(heap_.begin(), heap_.end(), byTotal);
        const auto [f, n] = heap_.back();
        heap_.pop_back();
        Node& node = nodes_[static_cast<std::size_t>(n)];
        // A cheaper route pushes a node again instead of moving its old entry. If it went in at 9
        // and then at 7.5, the 7.5 entry closes it and the 9 is dropped here.
        if (node.state != Open || f != node.total) continue;  // a stale entry
        node.state = Closed;
        const int poly = n / StatesPerPoly;
        // Stops when the target's polygon is taken from the heap, not when first reached, as a
        // cheaper way in may still turn up until then.
        if (poly == goalPoly) {
            best = n;
            break;
        }
        const int parentPoly = node.parent >= 0 ? node.parent / StatesPerPoly : -1;
        const std::size_t up = static_cast<std::size_t>(poly);
        for (std::uint32_t k = edgeStart_[up]; k < edgeStart_[up + 1]; ++k) {
            const Edge& e = edges_[k];
            const int m = e.node, to = m / StatesPerPoly;
            if (to == parentPoly) continue;  // never straight back
            Node& next = nodes_[static_cast<std::size_t>(m)];
            // The first edge to reach a node fixes its position for this search, so later routes
            // to it are compared at the same point.
            if (next.seen != stamp_) {
                next.seen = stamp_;
                next.state = Unseen;
                dtVcopy(next.pos, e.mid);
                touched_.push_back(m);
            }
            // Into the target's polygon the rest is a cost, not an estimate.
            float cost = node.cost + dtVdist(node.pos, next.pos), heuristic = 0.0f;
            if (to == goalPoly)
                cost += dtVdist(next.pos, endPos);
            else
                heuristic = dtVdist(next.pos, endPos) * HeuristicScale;
            const float total = cost + heuristic;
            // Only a strictly lower total gets through, and it reopens even a closed node.
            if (next.state != Unseen && total >= next.total) continue;
            next.parent = n;
            next.cost = cost;
            next.total = total;
            next.state = Open;
            heap_.emplace_back(total, m);
            std::push_heap(heap_.begin(), heap_.end(), byTotal);
            if (heuristic < bestHeuristic) {
                bestHeuristic = heuristic;
                best = m;
            }
        }
    }

    if (best / StatesPerPoly == goalPoly) {
        const int goal = best;
        out->count = PathTo(goal, path);
        out->partial = false;
        dtVcopy(out->end, endPos);
        if (endRef != path[static_cast<std::size_t>(out->count - 1)]) {
            out->partial = true;  // longer than the buffer: end where it stops
            query.closestPointOnPoly(path[static_cast<std::size_t>(out->count - 1)], endPos, out->end, nullptr);
        }
        return true;
    }
    // Unreachable: every polygon the search reached was seen; lead to the one holding the
    // point nearest to the target.
    out->partial = true;
    float nearest = std::numeric_limits<float>::infinity();
    // The start was touched first, so there is at least one candidate. Polygons that tie, such as
    // two sharing the nearest edge, resolve to the one reached earlier.
    for (int n : touched_) {
        float closest[3];
        const dtPolyRef ref = refs_[static_cast<std::size_t>(n / StatesPerPoly)];
        if (dtStatusFailed(query.closestPointOnPoly(ref, endPos, closest, nullptr))) continue;
        const float d = dtVdistSqr(closest, endPos);
        if (d < nearest) {
            nearest = d;
            best = n;
            dtVcopy(out->end, closest);
        }
    }
    // No polygon gave a usable point; count and end are still unwritten here.
    if (!std::isfinite(nearest)) return false;
    out->count = PathTo(best, path);
    // The chosen polygon did not fit in the buffer, so the end moves onto the last one that did.
    if (refs_[static_cast<std::size_t>(best / StatesPerPoly)] != path[static_cast<std::size_t>(out->count - 1)])
        query.closestPointOnPoly(path[static_cast<std::size_t>(out->count - 1)], endPos, out->end, nullptr);
    return true;
}

}  // namespace engine::nav
