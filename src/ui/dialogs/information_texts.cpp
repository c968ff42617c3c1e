// The fixed texts of the four information dialogs.
#include "ui/dialogs/run_templates.h"
#include <cstdint>

namespace kolv {

namespace {

// A raw string keeps the line breaks between its delimiters as part of the text, so the blank
// source lines are the paragraph breaks, and splitting a long paragraph over two source lines
// would put a break in the middle of it. Escapes are not processed: a backslash would stand in the
// text as itself. The literal ends at the first closing parenthesis directly followed by a double
// quote, so the prose must not contain that pair. The statement on scatter means that halving it
// takes four times the sample, for example 4000 samples in place of 1000.
const char* const DSMC_METHOD = R"(The direct simulation Monte Carlo method, usually called DSMC, computes the flow of a gas by following a large number of simulated molecules rather than by solving equations for averaged quantities.

Each simulated molecule stands for a fixed, very large number of real molecules. It carries a position, a velocity and, for molecules with internal structure, rotational and vibrational energy.

Time advances in small steps. Within a step the motion of the molecules and the collisions between them are treated as separate, successive events. This uncoupling is valid when the step is small compared with the mean time between collisions.

In the move phase every molecule travels in a straight line at its own velocity. Molecules that strike a surface are reflected from it according to a model of the gas-surface interaction, and molecules that leave through a stream boundary are removed.

Flow enters the working section through the stream boundaries. At each step new molecules are created there with velocities drawn from the equilibrium distribution of the oncoming stream.

The flow region is divided into cells. A cell serves two purposes: it limits the choice of collision partners to nearby molecules, and it is the region over which the flow properties are sampled.

In the collision phase, pairs of molecules in the same cell are chosen at random and accepted as colliding with a probability proportional to the product of their relative speed and collision cross-section.

The number of pairs to be tested in a cell is set so that the collision rate agrees with kinetic theory. The procedure needs no prior knowledge of the collision rate and works at any degree of rarefaction.

A collision changes the velocities of the two molecules so that momentum and energy are conserved. The post-collision direction is chosen at random according to the molecular model.

The variable hard sphere model is used for the cross-section. It keeps the simplicity of hard-sphere scattering but lets the cross-section fall with relative speed, so that the viscosity of the gas varies with temperature as in real gases.

Energy is exchanged between the translational and the internal modes in a fraction of the collisions. The size of that fraction sets the rotational and vibrational relaxation rates.

In a hot gas, collisions may also dissociate molecules, recombine atoms or exchange atoms between species. Such a reaction happens when the collision energy exceeds the activation energy and a further probability test is passed.

Every molecule undergoes exactly the processes that a real molecule would, on average. The method is therefore a physical simulation of the gas rather than a numerical approximation to a chosen equation.

Random numbers enter at every stage, so the results carry statistical scatter. The scatter falls as the square root of the number of samples that have been taken.

A flow is started from a uniform state, or from a vacuum, and is followed in physical time. A steady flow is reached as the limit of this unsteady one.

Once the flow is steady, the sample is accumulated over many steps so that the averages become smooth even when each cell holds only a few molecules.

Density, velocity and temperature in each cell, and pressure, shear stress and heat transfer on each surface, are obtained as averages over the sampled molecules.

The method is most efficient when the gas is rarefied. As the density rises the mean free path shrinks, the cells must shrink with it, and the number of molecules and the computing time grow quickly.

It has become the standard tool for the transition regime between free-molecule flow and continuum flow, where the usual equations of fluid dynamics lose their validity.

The method was introduced in the early 1960s and has been refined since then, mainly in the treatment of collisions, cells and time steps, while its basic idea has stayed the same.)";

const char* const DSMC_FAQ = R"(What does the DSMC method actually solve?

It models the gas at the molecular level. In the limit of many molecules and small cells and time steps its results agree with solutions of the Boltzmann equation, but the method is built on the physics of molecular motion and collisions, not on that equation.

How does it compare with a direct numerical solution of the Boltzmann equation?

A direct solution must discretise velocity space as well as physical space, which becomes very expensive in more than one dimension. It is also hard to include internal energy and chemistry. The simulation handles these naturally and its cost grows only with the number of molecules.

How does it compare with Navier-Stokes solutions?

The Navier-Stokes equations assume that the gas is close to local equilibrium, with stresses and heat flux proportional to the gradients. That assumption fails in shock waves, in thin boundary layers and in wakes when the gas is rarefied. The simulation makes no such assumption.

When are the Navier-Stokes equations good enough?

In dense gas flows with mild gradients. There they are far cheaper than a molecular simulation, which is then the wrong tool.

What is the Knudsen number?

It is the ratio of the mean free path of the molecules to a characteristic length of the flow, such as the size of the body. It measures how rarefied the flow is.

Which Knudsen numbers call for DSMC?

Continuum methods begin to fail when the overall Knudsen number exceeds about 0.1, and locally where the Knudsen number based on the scale of the gradients exceeds about 0.1. Beyond about 10 the flow is nearly free-molecular.

Where does the Reynolds number come in?

For a gas the Knudsen number is roughly proportional to the Mach number divided by the Reynolds number. A flow at a low Reynolds number and a high Mach number is therefore rarefied, even when the body is not small.

Why does the Mach number matter?

At high Mach numbers the shock waves are strong and the gas behind them is far from equilibrium. Temperatures become high enough to excite vibration and cause dissociation, which the simulation follows collision by collision.

Can DSMC compute a low-speed flow?

Yes, but the statistical scatter is large compared with small flow velocities, so very large samples are needed. The method is at its best in high-speed rarefied flows.

How many molecules are needed?

Enough that each cell holds at least a few molecules, ideally ten or more, and that the cells are smaller than the local mean free path. Too few molecules mainly degrades the collision statistics.

Is the simulation time-accurate?

Yes. It follows the physical development of the flow, so an unsteady flow can be studied directly, and a steady flow is found as its long-time limit.)";

// This prose describes behaviour that lives in code elsewhere, and no compiler check ties the two
// together, so a change there has to be carried over by hand. The two, three or five species named
// here, for example, are the same choices that gas_model_text puts into words during the set-up,
// and the unit system and air composition are fields of the Program Options dialog. The rule for
// moving molecules works out like this: in a cell with a time step of 2 microseconds, a molecule
// moves once it lags the flow time by more than 1 microsecond.
const char* const KOLV_PROGRAM = R"(KOLV simulates a test in a rarefied-gas wind tunnel. A two-dimensional model sits in a rectangular working section, and the program computes the flow of air past it.

The flow may be plane two-dimensional, or axially symmetric about the lower edge of the working section, which is then the axis.

Underneath the user interface lies a general DSMC engine for two-dimensional and axially symmetric flows. The engine knows nothing about wind tunnels; KOLV prepares its data from a short description of the test.

The user specifies only the physical problem: the size of the working section and the kind of each of its sides, the model, the wall condition of each surface, and the state of the stream.

A side of the working section may be a stream entry, a plane of symmetry, or a boundary through which the flow leaves.

The model is built from one or more surfaces. Each surface is a chain of straight-line and circular-arc segments, or is read from a file of points.

Each surface reflects molecules diffusely at a given wall temperature, diffusely with no heat transfer (an adiabatic wall), or specularly.

The stream is given by its speed, temperature and density. Air is modelled with two, three or five species, chosen from the stagnation temperature; the five-species model includes dissociation and exchange reactions.

From this description the program decides everything else: the number of simulated molecules for the memory the user allows, the cell structure, the time steps and the gas model.

The cells are a rectangular grid, refined where the flow is dense, with layers of thin cells wrapped around every surface so that the flow next to the wall is resolved.

Collision partners are chosen within transient-adaptive sub-cells. At each step a cell is divided into just enough sub-cells for the number of molecules it holds at that moment, and partners are taken from the same sub-cell.

This keeps the mean separation of colliding molecules small compared with the mean free path, which the accuracy of the method requires, without keeping a fine fixed grid.

Time steps are both cell-dependent and molecule-dependent. Each cell has its own time step, matched to its local mean collision time and to the time a molecule takes to cross it.

A molecule carries its own time and moves whenever it lags behind the flow time by more than half the time step of its current cell. Molecules in slow, dense regions therefore take short steps, while those in the free stream take long ones.

Collisions in a cell are computed when the cell's own time falls behind the flow time, so each region advances at the pace it needs.

Together these measures let the program look after the numerical parameters itself, so that the user need not be a specialist in the method.

While the run proceeds the window shows the flowfield as a colour map, the distribution of a property along a surface, the history of the number of molecules, the forces on the surfaces and a log of the run.

At each output the program writes restart files, so that a run can be continued later, and, when requested, Tecplot files of the flowfield and the surfaces.

The number of molecules is checked at each output. If the flow has settled with many more or fewer molecules than intended, the program rescales it.

The unit system for data entry and the composition of the air are program options, kept from one execution to the next in the file KOLV.CFG.)";

// Several answers restate points of KOLV_PROGRAM, such as the sub-cells, the thin layers around
// surfaces and the rescaling of the molecule number at each output, so an edit to one text usually
// needs the same edit in the other. The answer on radial weighting rests on the geometry of rings:
// at equal width and height, a ring's volume is proportional to its mean radius. At uniform
// density a cell centred 10 times farther out would hold 10 times as many molecules, and a weight
// proportional to the radius evens that out.
const char* const KOLV_FAQ = R"(Does the flow in the working section represent free flight?

Not exactly. The walls of a real wind tunnel influence the flow around a model, and the sides of the simulated working section do the same. Choose a working section large enough that the disturbances from the model do not reach its sides, or a side condition that suits the test.

How can I tell that the working section is too small?

Look at the flowfield near the sides. If the shock wave from the model reaches a stream boundary, or the wake fills the downstream side, the results on the model are affected by interference.

What happens when there are too few molecules?

The collision statistics suffer first, because collisions are only computed between molecules in the same cell. Results become noisy and, with far too few molecules, biased. Allow more memory for molecules when the message line or the molecule count shows a low number per cell.

Why does the number of molecules change during the run?

As the flow develops, dense regions form in front of the model and the total number changes. At each output the program compares it with the target and scales the number of molecules up or down.

Why is the grid made automatically?

The best cell size depends on the local mean free path, which is only known once the flow has been computed. The program sets the grid from the stream conditions and the model, with finer cells in the dense regions near the surfaces.

Does a coarse grid spoil the results?

Less than might be expected, because collision partners are chosen within transient-adaptive sub-cells. The cells mainly set the resolution of the sampled flow properties.

Why are there thin cells around the surfaces?

Surface quantities such as heat transfer depend on the gas right next to the wall. The layers of thin cells wrapped around each surface resolve this region without refining the whole grid.

What is radial weighting?

In an axially symmetric flow a cell far from the axis has a much larger volume than one near it. Without weighting, most molecules would be far from the axis. Radial weighting lets a simulated molecule stand for more real molecules the farther it is from the axis, which evens out the molecule numbers.

What is the anomaly at the axis?

When a molecule moves towards the axis its weight falls and copies of it are made; moving away, it may be removed. Near the axis, copies made from one molecule share its velocity, which produces random-walk errors and spurious peaks in the density and temperature along the axis.

How can the anomaly at the axis be reduced?

Use a larger sample and more molecules, so that each cell near the axis holds more molecules of independent origin. Results in the cells next to the axis should always be read with care.

How long must a run be?

Until the number of molecules has settled and the flowfield no longer changes from one output to the next, and then long enough for the sample to smooth the scatter. The log shows the progress.)";

}  // namespace

// Maps a dialog number to its text for information() in templates_run.cpp, which uses the same
// number as the identity of the template it builds. That file declares this function itself
// instead of taking it from run_templates.h, so a change of signature has to be made in both
// places; changed parameters in only one of them show up at link time, not when either file is
// compiled. The result points to a string literal, which lives as long as the program: callers
// must neither free nor modify it.
const char* information_text(int32_t dialog) {
  // The dialog numbers run from 152 to 155 in the order of the topics on the choice dialog, so the
  // third topic belongs to 152 + 2 = 154, the KOLV program. The branches go by the named values,
  // so their order in the switch has no effect.
  switch (dialog) {
    // The DLG_ names are constexpr integers, which is what lets them stand as case labels; giving
    // two of these three the same number would stop the compilation here.
    case DLG_DSMC_METHOD: return DSMC_METHOD;
    // All four texts have the same type, so pairing a number with the wrong text still compiles.
    // The mistake would show only on the screen, where the caption that add_run_templates passes
    // separately would not match the text below it.
    case DLG_DSMC_FAQ: return DSMC_FAQ;
    // A further text needs a case of its own next to these, besides its number and its call in
    // add_run_templates. Without the case its dialog would open with the KOLV questions, and the
    // compiler would give no error.
    case DLG_KOLV_PROGRAM: return KOLV_PROGRAM;
    // Serves DLG_KOLV_FAQ (155) and also any number that is not an information dialog, such as
    // 151. The function therefore never returns null, and the text box of the template is given a
    // text for whatever number is passed.
    default: return KOLV_FAQ;
  }
}

}  // namespace kolv
