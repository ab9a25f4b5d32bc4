# What the window's insight panel gathers of a run (the room is made with the others in
# CMakeLists.txt), for the commands that open the window.
target_link_libraries(codon_app PUBLIC codon_insight)
