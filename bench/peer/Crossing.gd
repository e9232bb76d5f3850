# The rooftop crossing of the benchmarks, for the peer engine: six buildings with 21 roof
# pipes and 40 facade windows each, a ladder of 40 parts that grows on the first roof and
# falls across the gap, a character of six parts and eight followers walking across, a camera
# that follows them, five labels and three buttons. Driven at a fixed 1/60 s per frame; after
# 120 warm-up frames, 600 frames are timed on the wall clock and one line of figures printed.
extends Spatial

const WARMUP = 120
const MEASURED = 600
const STEP = 1.0 / 60.0
const BUILDINGS = 6
const PIPES = 21
const WINDOWS = 40
const LADDER_PARTS = 40
const FOLLOWERS = 8
const BUILDING_DEPTH = 6.0
const GAP = 4.0
const PART_HEIGHT = 0.12

var frame = 0
var started_usec = 0
var sim_time = 0.0
var box = CubeMesh.new()
var capsule = CapsuleMesh.new()
var sphere = SphereMesh.new()
var ladder_root = Spatial.new()
var ladder_parts = []
var characters = []  # each: [root, head, body, arm_l, arm_r, leg_l, leg_r]
var coins_label
var followers_label


func _ready():
	box.size = Vector3(1, 1, 1)
	capsule.radius = 0.2
	capsule.mid_height = 0.5
	sphere.radius = 0.15
	sphere.height = 0.3
	for index in range(BUILDINGS):
		_make_building(index)
	_make_ladder()
	for index in range(FOLLOWERS + 1):
		characters.append(_make_character(index))
	coins_label = $UI/Coins
	followers_label = $UI/Followers


func _material(color):
	var material = SpatialMaterial.new()
	material.albedo_color = color
	return material


func _part(mesh, material, parent, position, scale):
	var part = MeshInstance.new()
	part.mesh = mesh
	part.material_override = material
	part.translation = position
	part.scale = scale
	parent.add_child(part)
	return part


func _make_building(index):
	var building = StaticBody.new()
	var z = index * (BUILDING_DEPTH + GAP)
	var height = 18.0 + 2.0 * (index % 3)
	building.translation = Vector3(0, 0, z)
	add_child(building)
	var shape = CollisionShape.new()
	shape.shape = BoxShape.new()
	shape.shape.extents = Vector3(3, height / 2, BUILDING_DEPTH / 2)
	shape.translation = Vector3(0, height / 2, 0)
	building.add_child(shape)
	_part(box, _material(Color(0.42, 0.56, 0.75)), building, Vector3(0, height / 2, 0),
			Vector3(6, height, BUILDING_DEPTH))
	var pipe_material = _material(Color(0.5, 0.5, 0.5))
	for pipe in range(PIPES):
		var x = -2.5 + (pipe % 7) * 0.8
		var pz = -2.0 + int(pipe / 7) * 2.0
		_part(box, pipe_material, building, Vector3(x, height + 0.3, pz), Vector3(0.2, 0.6, 0.2))
	var window_material = _material(Color(0.9, 0.85, 0.5))
	for window in range(WINDOWS):
		var wx = -2.25 + (window % 4) * 1.5
		var wy = 2.0 + int(window / 4) * 1.6
		_part(box, window_material, building, Vector3(wx, wy, -BUILDING_DEPTH / 2 - 0.02),
				Vector3(0.8, 1.0, 0.04))


func _make_ladder():
	var roof = 18.0
	ladder_root.translation = Vector3(0, roof, BUILDING_DEPTH / 2 - 0.2)
	add_child(ladder_root)
	var material = _material(Color(0.55, 0.35, 0.2))
	for index in range(LADDER_PARTS):
		var part = _part(box, material, ladder_root, Vector3(0, (index + 0.5) * PART_HEIGHT, 0),
				Vector3(0.5, PART_HEIGHT * 0.9, 0.08))
		part.visible = false
		ladder_parts.append(part)


func _make_character(index):
	var root = Spatial.new()
	root.translation = Vector3(0.6 * ((index % 3) - 1), 18.0, -0.8 * index)
	add_child(root)
	var skin = _material(Color(0.95, 0.8, 0.65))
	var cloth = _material(Color(0.78, 0.63, 0.23) if index == 0 else Color(0.3, 0.5, 0.4))
	var parts = [root]
	parts.append(_part(sphere, skin, root, Vector3(0, 1.6, 0), Vector3(1, 1, 1)))
	parts.append(_part(capsule, cloth, root, Vector3(0, 1.15, 0), Vector3(1, 1, 1)))
	parts.append(_part(box, cloth, root, Vector3(-0.3, 1.15, 0), Vector3(0.1, 0.6, 0.1)))
	parts.append(_part(box, cloth, root, Vector3(0.3, 1.15, 0), Vector3(0.1, 0.6, 0.1)))
	parts.append(_part(box, cloth, root, Vector3(-0.12, 0.45, 0), Vector3(0.15, 0.85, 0.2)))
	parts.append(_part(box, cloth, root, Vector3(0.12, 0.45, 0), Vector3(0.15, 0.85, 0.2)))
	return parts


# The crossing: the ladder grows for two seconds, falls flat in 0.8 s, then the character walks
# across and on with its followers behind it.
func _drive(t):
	var grown = int(clamp(t / 2.0, 0.0, 1.0) * LADDER_PARTS)
	for index in range(LADDER_PARTS):
		ladder_parts[index].visible = index < grown
	var fall = clamp((t - 2.0) / 0.8, 0.0, 1.0)
	ladder_root.rotation = Vector3(fall * fall * PI / 2, 0, 0)
	var walk = max(t - 2.8, 0.0)
	for index in range(characters.size()):
		var parts = characters[index]
		var z = walk * 1.6 - 0.8 * index
		parts[0].translation = Vector3(0.6 * ((index % 3) - 1), 18.0, z)
		var swing = sin(TAU * 1.6 * t) if walk > 0.0 else 0.0
		parts[3].rotation = Vector3(-0.35 * swing, 0, 0)
		parts[4].rotation = Vector3(0.35 * swing, 0, 0)
		parts[5].rotation = Vector3(0.44 * swing, 0, 0)
		parts[6].rotation = Vector3(-0.44 * swing, 0, 0)
		parts[2].translation.y = 1.15 + 0.03 * abs(swing)
	var lead = characters[0][0].translation
	$Camera.look_at_from_position(lead + Vector3(6, 7, -9), lead + Vector3(0, 1, 3), Vector3.UP)
	if frame % 60 == 0:
		coins_label.text = "Coins: %d" % (frame / 60)
		followers_label.text = "Followers: %d" % FOLLOWERS


func _process(_delta):
	sim_time += STEP
	_drive(sim_time)
	frame += 1
	if frame == WARMUP:
		started_usec = OS.get_ticks_usec()
	elif frame == WARMUP + MEASURED:
		var elapsed = OS.get_ticks_usec() - started_usec
		print("peer crossing: frames=%d frame_ms=%.3f frames_per_s=%.0f video=%s" % [
				MEASURED, elapsed / 1000.0 / MEASURED, MEASURED * 1000000.0 / elapsed,
				OS.get_video_driver_name(OS.get_current_video_driver())])
		get_tree().quit()
